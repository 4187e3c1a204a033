/*
 * Answers reads straight from a parsed simdjson document, holding one object inside it together
 * with a share of the document that keeps it alive. Up to eight stored members are scanned at each
 * lookup; a larger object gets a listing of first occurrences when a lookup first needs it,
 * published atomically so that concurrent readers share one. Assign points a target at a nested
 * object and reuses its form where it can. ToBuilt copies everything into a form that can be
 * changed.
 */
#include "MOXJsonLoadedObject.h"

#include <cstring>
#include <new>
#include <string>

#include "MOXJsonBlockCache.h"
#include "MOXJsonBuiltObject.h"
#include "MOXJsonFirstOccurrences.h"
#include "MOXJsonTextWriter.h"

using namespace MOXJsonFirstOccurrences;

MOXJsonLoadedObject::~MOXJsonLoadedObject() { delete mListing.load(std::memory_order_acquire); }

void MOXJsonLoadedObject::Reset(const Document& iDocument, simdjson::dom::object iObject) {
  // Only the one object that holds this form calls it: no other thread reads the listing now.
  if (Listing* listing = mListing.load(std::memory_order_relaxed)) {
    // The listing's names and values point into the old object, so it cannot serve the new one.
    mListing.store(nullptr, std::memory_order_relaxed);
    delete listing;
  }
  // A walk takes one member after another from the same document: keep the count as it is.
  if (mDocument != iDocument) mDocument = iDocument;
  mObject = iObject;
  // Counts repeated names too: an object with "a" twice stores 2 members, though Size gives 1.
  mStored = iObject.size();
}

void MOXJsonLoadedObject::Assign(MOXOmxJsonObject& ioTarget, const Document& iDocument, simdjson::dom::object iObject) {
  std::shared_ptr<MOXJsonObjectForm>& form = FormOf(ioTarget);
  // Only a loaded form is ever reused here, and no other object holds it.
  MOXJsonLoadedObject* reusable = form && form.use_count() == 1 ? form->AsLoaded() : nullptr;
  if (!reusable) {
    // If others share the old form it stays with them unchanged, and only this target moves on.
    // The form and its reference count come as one block from the thread's cache.
    auto fresh = std::allocate_shared<MOXJsonLoadedObject>(MOXJsonBlockCache<MOXJsonLoadedObject>());
    reusable = fresh.get();
    form = std::move(fresh);
  }
  reusable->Reset(iDocument, iObject);
}

bool MOXJsonLoadedObject::Scanned() const noexcept { return mStored <= kScanLimit; }

const MOXJsonLoadedObject::Listing& MOXJsonLoadedObject::Listed() const {
  Listing* listing = mListing.load(std::memory_order_acquire);
  if (listing) return *listing;
  auto fresh = std::make_unique<Listing>();
  fresh->members.reserve(mStored);
  fresh->names.Reserve(mStored);
  const auto nameAt = [&fresh](std::uint32_t i) { return fresh->members[i].first; };
  for (auto it = mObject.begin(), end = mObject.end(); it != end; ++it) {
    const std::string_view key = it.key();
    // The name is entered with the position its member is about to take. For a, b, a the first two
    // get 0 and 1, and the third is refused and dropped.
    if (fresh->names.Insert(key, NameHash(key), static_cast<std::uint32_t>(fresh->members.size()), nameAt)) {
      fresh->members.emplace_back(key, it.value());
    }
  }
  // Another thread may have listed it meanwhile; the first listing stays.
  if (mListing.compare_exchange_strong(listing, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
  // The failed exchange has put the other thread's listing into this pointer; the fresh one is
  // freed on return.
  return *listing;
}

bool MOXJsonLoadedObject::Find(std::string_view iName, simdjson::dom::element& oValue) const {
  if (Scanned()) {
    // The first occurrence is the one that counts: the scan stops there.
    for (auto it = mObject.begin(), end = mObject.end(); it != end; ++it) {
      if (SameName(it.key(), iName)) {
        oValue = it.value();
        return true;
      }
    }
    return false;
  }
  const Listing& listing = Listed();
  // Must be the hash that Listed entered the names with, not the index's own default, or names
  // would be missed.
  const std::uint32_t at =
      listing.names.Find(iName, NameHash(iName), [&listing](std::uint32_t i) { return listing.members[i].first; });
  if (at == MOXFlatNameIndex::kAbsent) return false;
  oValue = listing.members[at].second;
  return true;
}

template <class Visit>
void MOXJsonLoadedObject::ForEachName(Visit&& iVisit) const {
  // A listing is used if there is one but not built for a walk: Walk drops repeats by itself in a
  // single pass and yields the same members in the same order.
  if (const Listing* listing = Scanned() ? nullptr : mListing.load(std::memory_order_acquire)) {
    for (const auto& [name, value] : listing->members) {
      if (!iVisit(name, value)) return;
    }
    return;
  }
  MOXJsonFirstOccurrences::Walk(mObject, mStored, iVisit);
}

MOXResult MOXJsonLoadedObject::GetJsonObject(std::string_view iName, MOXOmxJsonObject& oObject) const {
  simdjson::dom::element value;
  simdjson::dom::object object;
  // simdjson's get returns an error code, so a true result means that the value is not an object.
  if (!Find(iName, value) || value.get_object().get(object)) return MOX_E_FAIL;
  // oObject may be the very object this is: the document is taken before its form is reused.
  const Document document = mDocument;
  // Where oObject alone holds this form, the call turns this into the nested object: read no
  // member after it.
  Assign(oObject, document, object);
  return MOX_S_OK;
}

MOXResult MOXJsonLoadedObject::GetString(std::string_view iName, MOXUnicodeString& oText) const {
  simdjson::dom::element value;
  std::string_view text;
  if (!Find(iName, value) || value.get_string().get(text)) return MOX_E_FAIL;
  oText.Assign(text);
  return MOX_S_OK;
}

MOXResult MOXJsonLoadedObject::GetBoolean(std::string_view iName, bool& oValue) const {
  simdjson::dom::element value;
  bool flag = false;
  if (!Find(iName, value) || value.get_bool().get(flag)) return MOX_E_FAIL;
  oValue = flag;
  return MOX_S_OK;
}

void MOXJsonLoadedObject::ListNames(MOXOmxOSet& oNames) const {
  // For a large object this builds the listing, which gives the exact count and then serves the
  // walk below. For a small one the stored count may be a little high.
  oNames.Reserve(Scanned() ? mStored : Listed().members.size());
  ForEachName([&oNames](std::string_view iName, const simdjson::dom::element&) {
    oNames.AppendUnique(iName);
    return true;
  });
}

void MOXJsonLoadedObject::VisitMembers(MOXOmxJsonObject::MemberVisit iVisit, void* iContext) const {
  MOXOmxJsonObject value;  // one for the whole walk: its loaded form is reused from member to member
  ForEachName([&](std::string_view iName, const simdjson::dom::element& iValue) {
    simdjson::dom::object object;
    if (iValue.get_object().get(object)) return iVisit(iContext, iName, nullptr);
    // If the visitor made another object share the form, Assign sees a use count above one and
    // gives value a fresh form, leaving the shared one as it was.
    Assign(value, mDocument, object);
    return iVisit(iContext, iName, &value);
  });
}

int MOXJsonLoadedObject::Size() const {
  // Distinct names are known only after repeats are dropped, so a large object is listed here and
  // a small one walked.
  if (!Scanned()) return static_cast<int>(Listed().members.size());
  int count = 0;
  ForEachName([&count](std::string_view, const simdjson::dom::element&) { return ++count, true; });
  return count;
}

void MOXJsonLoadedObject::Write(MOXJsonTextWriter& ioWriter) const { ioWriter.WriteObject(mObject); }

std::shared_ptr<MOXJsonBuiltObject> MOXJsonLoadedObject::ToBuilt() const {
  auto built = std::make_shared<MOXJsonBuiltObject>();
  ForEachName([&built](std::string_view iName, const simdjson::dom::element& iValue) {
    MOXJsonBuiltObject::Member member{std::string(iName), MOXJsonBuiltObject::Kind::String, {}, {}};
    std::string_view text;
    // Zero means success, so this branch takes strings. They are kept decoded, as the built form's
    // GetString expects; the number 5 or a nested object becomes Raw JSON text instead.
    if (!iValue.get_string().get(text)) {
      member.text.assign(text);
    } else {
      MOXJsonTextWriter writer;
      writer.WriteElement(iValue);
      member.kind = MOXJsonBuiltObject::Kind::Raw;
      member.text = writer.Take().UTF8();
    }
    // Append can skip the search that Put makes, since the walk yields a name only once.
    built->Append(std::move(member));
    return true;
  });
  return built;
}
