/*
 * Keeps an object's content in one shared form, which is either built by puts or loaded from text;
 * no form at all means an empty object. Puts go through Writable, which makes sure that the form
 * is a built one held by this object alone. The loads differ in how they provide the room after
 * the text, then meet in Parse, which replaces the form or drops it on failure. Reads are passed
 * on to the form. Loads and lookups turn a lack of memory into a result code, while puts let the
 * exception through.
 */
#include "MOXOmxJsonObject.h"

#include <simdjson.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "MOXJsonBuiltObject.h"
#include "MOXJsonDocumentPool.h"
#include "MOXJsonLoadedObject.h"
#include "MOXJsonParseInput.h"
#include "MOXJsonParser.h"
#include "MOXJsonTextWriter.h"
#include "MOXOmxJsonArrayImpl.h"

namespace {

static_assert(MOXJsonParseInput::kPadding >= simdjson::SIMDJSON_PADDING, "the parser reads this far past the end");

// Callers leave kRoomAfterText bytes and Parse then tells the parser that its padding is there, so
// the two must not drift apart.
static_assert(MOXOmxJsonObject::kRoomAfterText == MOXJsonParseInput::kPadding);

// Room after a string's bytes that the parser may read.
bool HasPadding(const std::string& iBytes) noexcept {
  // A capacity of 200 with 150 bytes used leaves 50, fewer than the 64 needed, so such a text is
  // copied.
  return iBytes.capacity() - iBytes.size() >= MOXJsonParseInput::kPadding;
}

}  // namespace

MOXOmxJsonObject::MOXOmxJsonObject() = default;

MOXOmxJsonObject& MOXOmxJsonObject::PutString(const MOXOmxKeyString& iKey, const MOXUnicodeString& iText) {
  return PutString(iKey, iText.View());
}

MOXOmxJsonObject& MOXOmxJsonObject::PutString(const MOXOmxKeyString& iKey, std::string_view iText) {
  MOXJsonBuiltObject::Member& member = Writable().Put(iKey.View(), MOXJsonBuiltObject::Kind::String);
  member.text = iText;
  return *this;
}

MOXOmxJsonObject& MOXOmxJsonObject::PutString(const MOXOmxKeyString& iKey, const char* iText) {
  return PutString(iKey, iText ? std::string_view(iText) : std::string_view());
}

MOXOmxJsonObject& MOXOmxJsonObject::PutArray(const MOXOmxKeyString& iKey, const MOXOmxJsonArray& iArray) {
  // Shared, not copied: the array copies its strings before it changes. Taken before the put, since
  // the array may belong to this very object's caller.
  std::shared_ptr<const std::vector<std::string>> strings;
  // Points at the strings but shares ownership of the whole Impl, which raises its use count and
  // so makes the array's next PutString copy. An array without an Impl leaves the pointer null.
  if (iArray.mImpl) strings = std::shared_ptr<const std::vector<std::string>>(iArray.mImpl, &iArray.mImpl->strings);
  Writable().Put(iKey.View(), MOXJsonBuiltObject::Kind::Array).strings = std::move(strings);
  return *this;
}

// After b = a both hold one form with a use count of 2, so the first put into b gives b its own
// built copy and a keeps its members. A loaded form is converted even when held alone. mForm
// changes only once the copy is complete.
MOXJsonBuiltObject& MOXOmxJsonObject::Writable() {
  MOXJsonBuiltObject* built = mForm && mForm.use_count() == 1 ? mForm->AsBuilt() : nullptr;
  if (built) return *built;
  std::shared_ptr<MOXJsonBuiltObject> copy = mForm ? mForm->ToBuilt() : std::make_shared<MOXJsonBuiltObject>();
  built = copy.get();
  mForm = std::move(copy);
  return *built;
}

MOXUnicodeString MOXOmxJsonObject::ToString() const {
  MOXJsonTextWriter writer;
  if (mForm) {
    mForm->Write(writer);
  } else {
    writer.StartObject();
    writer.EndObject();
  }
  return writer.Take();
}

MOXResult MOXOmxJsonObject::Parse(const char* iText, std::size_t iSize, bool iPadded) {
  std::shared_ptr<simdjson::dom::document> document = MOXJsonDocumentPool::Instance().Acquire(iSize);
  simdjson::dom::element root;
  simdjson::dom::object object;
  // The first test fills root for the second, which turns away valid JSON that is not an object,
  // such as [1].
  if (MOXJsonParser::ParseInto(*document, iText, iSize, iPadded).get(root) ||
      root.get_object().get(object)) {
    mForm.reset();
    return MOX_E_FAIL;
  }
  // The document goes along because object only refers to memory inside it.
  MOXJsonLoadedObject::Assign(*this, document, object);
  return MOX_S_OK;
}

// Lookups and loads may need memory for an index or a document; running out is reported, not thrown.
MOXResult MOXOmxJsonObject::LoadFromString(const MOXOmxUTF8String& iText) try {
  MOXJsonParseInput input;
  const std::string_view text = input.Copy(iText.View());
  // The copy in input may end with this call, since a simdjson document holds its strings in its
  // own buffer.
  return Parse(text.data(), text.size(), true);
} catch (const std::bad_alloc&) {
  mForm.reset();
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::LoadFromString(const MOXUnicodeString& iText) try {
  if (HasPadding(iText.UTF8())) return Parse(iText.UTF8().data(), iText.GetLengthInBytes(), true);
  // The conversion selects the overload that copies; iText itself would call this function again.
  return LoadFromString(MOXOmxUTF8String(iText));
} catch (const std::bad_alloc&) {
  mForm.reset();
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::LoadFromStringWithout(std::string_view iText, char iDropped) try {
  MOXJsonParseInput input;
  const std::string_view text = input.CopyWithout(iText, iDropped);
  return Parse(text.data(), text.size(), true);
} catch (const std::bad_alloc&) {
  mForm.reset();
  return MOX_E_OUTOFMEMORY;
}

void MOXOmxJsonObject::KeepForLoading(MOXUnicodeString& oKept, const MOXUnicodeString& iText) {
  oKept.AssignWithSpare(iText, MOXJsonParseInput::kPadding);
}

bool MOXOmxJsonObject::HasRoomForLoading(const MOXUnicodeString& iText) noexcept { return HasPadding(iText.UTF8()); }

// The room cannot be checked from a view, so it rests on the caller's word.
MOXResult MOXOmxJsonObject::LoadFromTextWithRoomAfter(std::string_view iText) try {
  return Parse(iText.data(), iText.size(), true);
} catch (const std::bad_alloc&) {
  mForm.reset();
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetJsonObject(const MOXOmxKeyString& iKey, MOXOmxJsonObject& oObject) const try {
  return mForm ? mForm->GetJsonObject(iKey.View(), oObject) : MOX_E_FAIL;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetString(const MOXOmxKeyString& iKey, MOXUnicodeString& oText) const try {
  return mForm ? mForm->GetString(iKey.View(), oText) : MOX_E_FAIL;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetBoolean(const MOXOmxKeyString& iKey, bool& oValue) const try {
  return mForm ? mForm->GetBoolean(iKey.View(), oValue) : MOX_E_FAIL;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXResult MOXOmxJsonObject::GetKeys(MOXOmxOSet& oNames) const try {
  oNames.Clear();
  if (mForm) mForm->ListNames(oNames);
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  // Takes back a listing that stopped halfway.
  oNames.Clear();
  return MOX_E_OUTOFMEMORY;
}

// A visit that ends the walk early still gives MOX_S_OK, and a bad_alloc thrown by the visit
// itself is reported here too.
MOXResult MOXOmxJsonObject::VisitMembers(MemberVisit iVisit, void* iContext) const try {
  if (mForm) mForm->VisitMembers(iVisit, iContext);
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

MOXJsonObjectView MOXOmxJsonObject::View() const noexcept {
  const MOXJsonLoadedObject* loaded = mForm ? mForm->AsLoaded() : nullptr;
  return loaded ? loaded->View() : MOXJsonObjectView();
}

int MOXOmxJsonObject::GetSize() const noexcept {
  if (!mForm) return 0;
  // An exception must not leave a noexcept function, as that would end the program; 0 can
  // therefore also mean that memory ran out.
  try {
    return mForm->Size();
  } catch (...) {
    return 0;  // no memory for the listing
  }
}
