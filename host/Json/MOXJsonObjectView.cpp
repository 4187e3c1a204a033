#include "MOXJsonObjectView.h"

#include <simdjson.h>

#include <cstring>
#include <new>

#include "MOXJsonFirstOccurrences.h"

namespace {

static_assert(sizeof(simdjson::dom::object) == 16 && alignof(simdjson::dom::object) <= 8 &&
                  std::is_trivially_copyable_v<simdjson::dom::object>,
              "a view holds the parser's object as bytes");

simdjson::dom::object Parsed(const unsigned char* iBytes) noexcept {
  simdjson::dom::object object;
  std::memcpy(static_cast<void*>(&object), iBytes, sizeof object);
  return object;
}

}  // namespace

MOXJsonObjectView::MOXJsonObjectView(const void* iParsed) noexcept : mLoaded(true) {
  std::memcpy(mParsed, iParsed, sizeof mParsed);
}

MOXResult MOXJsonObjectView::VisitMembers(MemberVisit iVisit, void* iContext) const try {
  if (!mLoaded) return MOX_S_OK;
  const simdjson::dom::object object = Parsed(mParsed);
  MOXJsonFirstOccurrences::Walk(object, object.size(), [&](std::string_view iName, simdjson::dom::element iValue) {
    simdjson::dom::object nested;
    if (iValue.get_object().get(nested)) return iVisit(iContext, iName, nullptr);
    const MOXJsonObjectView value(&nested);
    return iVisit(iContext, iName, &value);
  });
  return MOX_S_OK;
} catch (const std::bad_alloc&) {
  return MOX_E_OUTOFMEMORY;
}

bool MOXJsonObjectView::GetString(std::string_view iName, std::string_view& oText) const {
  if (!mLoaded) return false;
  const simdjson::dom::object object = Parsed(mParsed);
  // The first occurrence counts: the scan stops there.
  for (auto it = object.begin(), end = object.end(); it != end; ++it) {
    if (MOXJsonFirstOccurrences::SameName(it.key(), iName)) return !it.value().get_string().get(oText);
  }
  return false;
}
