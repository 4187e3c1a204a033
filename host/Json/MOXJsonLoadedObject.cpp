#include "MOXJsonLoadedObject.h"

#include <cstring>
#include <new>
#include <string>

#include "MOXJsonBlockCache.h"
#include "MOXJsonBuiltObject.h"
#include "MOXJsonTextWriter.h"

namespace {

// Objects up to this many members are searched by a scan; larger ones get an index.
constexpr std::size_t kScanLimit = 8;

// Loads of the first and the last bytes of a name (overlapping when it is short): two of them hold
// every byte of a name of 4 to 16 bytes.
template <class Word>
inline bool SameEnds(const char* a, const char* b, std::size_t iSize) noexcept {
  Word a1, a2, b1, b2;
  std::memcpy(&a1, a, sizeof(Word));
  std::memcpy(&b1, b, sizeof(Word));
  std::memcpy(&a2, a + iSize - sizeof(Word), sizeof(Word));
  std::memcpy(&b2, b + iSize - sizeof(Word), sizeof(Word));
  return ((a1 ^ b1) | (a2 ^ b2)) == 0;
}

// Member names are short and often differ only at the end: compared in a few loads, without a call.
inline bool SameName(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8) {
    if (n <= 16) return SameEnds<std::uint64_t>(a.data(), b.data(), n);
    return a.back() == b.back() && std::memcmp(a.data(), b.data(), n) == 0;
  }
  if (n >= 4) return SameEnds<std::uint32_t>(a.data(), b.data(), n);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A bit for a name's length and last byte: names whose bits differ are different, so a scan for a
// name seen before compares only the few whose bit it shares.
inline std::uint64_t NameBit(std::string_view iName) noexcept {
  const unsigned last = iName.empty() ? 0u : static_cast<unsigned char>(iName.back());
  return std::uint64_t{1} << ((iName.size() * 7 + last) & 63);
}

// Names of large objects are paths of ids that differ anywhere: a hash of every eight bytes, cheaper
// than the standard one for names of a hundred bytes; clashes only cost a comparison.
std::uint32_t NameHash(std::string_view iName) noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ iName.size();
  const char* at = iName.data();
  std::size_t left = iName.size();
  for (; left >= 8; left -= 8, at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, at, left);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// The names a walk of a large object has seen. Each thread keeps the storage of one for its next
// walk (a fresh one of this size would cost page faults on every call); a walk inside a walk gets its
// own.
class SeenNames {
 public:
  explicit SeenNames(std::size_t iNames) : mKept(Kept()), mBorrowed(!mKept.inUse) {
    if (mBorrowed) {
      mKept.inUse = true;
      index.swap(mKept.index);
      names.swap(mKept.names);
    }
    index.Reset(iNames);
    names.clear();
    names.reserve(iNames);
  }
  ~SeenNames() {
    if (!mBorrowed) return;
    if (index.Bytes() + names.capacity() * sizeof(std::string_view) <= kKeptBytes) {
      index.swap(mKept.index);
      names.swap(mKept.names);
    }
    mKept.inUse = false;
  }
  SeenNames(const SeenNames&) = delete;
  SeenNames& operator=(const SeenNames&) = delete;

  MOXFlatNameIndex index;
  std::vector<std::string_view> names;

 private:
  static constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
  struct Storage {
    MOXFlatNameIndex index;
    std::vector<std::string_view> names;
    bool inUse = false;
  };
  static Storage& Kept() {
    thread_local Storage storage;
    return storage;
  }

  Storage& mKept;
  bool mBorrowed;
};

}  // namespace

MOXJsonLoadedObject::~MOXJsonLoadedObject() { delete mListing.load(std::memory_order_acquire); }

void MOXJsonLoadedObject::Reset(const Document& iDocument, simdjson::dom::object iObject) {
  // Only the one object that holds this form calls it: no other thread reads the listing now.
  if (Listing* listing = mListing.load(std::memory_order_relaxed)) {
    mListing.store(nullptr, std::memory_order_relaxed);
    delete listing;
  }
  // A walk takes one member after another from the same document: keep the count as it is.
  if (mDocument != iDocument) mDocument = iDocument;
  mObject = iObject;
  mStored = iObject.size();
}

void MOXJsonLoadedObject::Assign(MOXOmxJsonObject& ioTarget, const Document& iDocument, simdjson::dom::object iObject) {
  std::shared_ptr<MOXJsonObjectForm>& form = FormOf(ioTarget);
  // Only a loaded form is ever reused here, and no other object holds it.
  MOXJsonLoadedObject* reusable = form && form.use_count() == 1 ? form->AsLoaded() : nullptr;
  if (!reusable) {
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
    if (fresh->names.Insert(key, NameHash(key), static_cast<std::uint32_t>(fresh->members.size()), nameAt)) {
      fresh->members.emplace_back(key, it.value());
    }
  }
  // Another thread may have listed it meanwhile; the first listing stays.
  if (mListing.compare_exchange_strong(listing, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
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
  const std::uint32_t at =
      listing.names.Find(iName, NameHash(iName), [&listing](std::uint32_t i) { return listing.members[i].first; });
  if (at == MOXFlatNameIndex::kAbsent) return false;
  oValue = listing.members[at].second;
  return true;
}

template <class Visit>
void MOXJsonLoadedObject::ForEachName(Visit&& iVisit) const {
  if (Scanned()) {
    // A name counts where it first occurs: compare with the few names before it.
    std::string_view seen[kScanLimit];
    std::size_t count = 0;
    std::uint64_t bits = 0;
    for (auto it = mObject.begin(), end = mObject.end(); it != end; ++it) {
      const std::string_view key = it.key();
      const std::uint64_t bit = NameBit(key);
      bool repeated = false;
      if (bits & bit) {
        for (std::size_t i = 0; i < count && !repeated; ++i) repeated = SameName(seen[i], key);
        if (repeated) continue;
      }
      bits |= bit;
      seen[count++] = key;
      if (!iVisit(key, it.value())) return;
    }
    return;
  }
  if (const Listing* listing = mListing.load(std::memory_order_acquire)) {
    for (const auto& [name, value] : listing->members) {
      if (!iVisit(name, value)) return;
    }
    return;
  }
  // Not listed yet: one pass that sets names seen aside as it goes, so that a walk reads each member
  // once and a walk that stops early has paid for what it read only.
  SeenNames seen(mStored);
  const auto nameAt = [&seen](std::uint32_t i) { return seen.names[i]; };
  for (auto it = mObject.begin(), end = mObject.end(); it != end; ++it) {
    const std::string_view key = it.key();
    if (!seen.index.Insert(key, NameHash(key), static_cast<std::uint32_t>(seen.names.size()), nameAt)) continue;
    seen.names.push_back(key);
    if (!iVisit(key, it.value())) return;
  }
}

MOXResult MOXJsonLoadedObject::GetJsonObject(std::string_view iName, MOXOmxJsonObject& oObject) const {
  simdjson::dom::element value;
  simdjson::dom::object object;
  if (!Find(iName, value) || value.get_object().get(object)) return MOX_E_FAIL;
  // oObject may be the very object this is: the document is taken before its form is reused.
  const Document document = mDocument;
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
    Assign(value, mDocument, object);
    return iVisit(iContext, iName, &value);
  });
}

int MOXJsonLoadedObject::Size() const {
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
    if (!iValue.get_string().get(text)) {
      member.text.assign(text);
    } else {
      MOXJsonTextWriter writer;
      writer.WriteElement(iValue);
      member.kind = MOXJsonBuiltObject::Kind::Raw;
      member.text = writer.Take().UTF8();
    }
    built->Append(std::move(member));
    return true;
  });
  return built;
}
