#pragma once
// A view's member walk and string lookup compiled into the caller: a loop over many small objects
// (the checks of a large content) then makes no call per member. Same meaning as the view's own
// VisitMembers and GetString, which are these.
#include <simdjson.h>

#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include "MOXJsonFirstOccurrences.h"
#include "MOXJsonObjectView.h"

struct MOXJsonObjectViewWalk {
  static_assert(sizeof(simdjson::dom::object) == MOXJsonObjectView::kParsedBytes &&
                    alignof(simdjson::dom::object) <= 8 && std::is_trivially_copyable_v<simdjson::dom::object>,
                "a view holds the parser's object as bytes");

  template <class Visit>
  static MOXResult VisitMembers(const MOXJsonObjectView& iView, Visit&& iVisit) try {
    if (!iView.mLoaded) return MOX_S_OK;
    const simdjson::dom::object object = Parsed(iView);
    MOXJsonFirstOccurrences::Walk(object, object.size(), [&](std::string_view iName, simdjson::dom::element iValue) {
      simdjson::dom::object nested;
      if (iValue.get_object().get(nested)) return static_cast<bool>(iVisit(iName, static_cast<const MOXJsonObjectView*>(nullptr)));
      const MOXJsonObjectView value(&nested);
      return static_cast<bool>(iVisit(iName, &value));
    });
    return MOX_S_OK;
  } catch (const std::bad_alloc&) {
    return MOX_E_OUTOFMEMORY;
  }

  // How many members the parser counted (repeated names included; at most 16,777,215): for sizing
  // what a walk of the members will fill, never for reading them.
  static std::size_t MemberCountHint(const MOXJsonObjectView& iView) noexcept {
    return iView.mLoaded ? Parsed(iView).size() : 0;
  }

  // GetString of two names in one scan of the members, for small objects read for both (a check's
  // title and status: a second scan read again the members the first had read, once per check
  // outcome of a rebuild). A text is empty when its name is missing or holds no string.
  static void GetStrings(const MOXJsonObjectView& iView, std::string_view iFirstName, std::string_view& oFirst,
                         std::string_view iSecondName, std::string_view& oSecond) {
    oFirst = {};
    oSecond = {};
    if (!iView.mLoaded) return;
    const simdjson::dom::object object = Parsed(iView);
    bool firstSeen = false, secondSeen = false;
    for (auto it = object.begin(), end = object.end(); it != end && !(firstSeen && secondSeen); ++it) {
      const std::string_view key = it.key();
      // The first occurrence of each name counts, as in GetString.
      if (!firstSeen && MOXJsonFirstOccurrences::SameName(key, iFirstName)) {
        firstSeen = true;
        if (it.value().get_string().get(oFirst)) oFirst = {};
      }
      if (!secondSeen && MOXJsonFirstOccurrences::SameName(key, iSecondName)) {
        secondSeen = true;
        if (it.value().get_string().get(oSecond)) oSecond = {};
      }
    }
  }

  static bool GetString(const MOXJsonObjectView& iView, std::string_view iName, std::string_view& oText) {
    if (!iView.mLoaded) return false;
    const simdjson::dom::object object = Parsed(iView);
    // The first occurrence counts: the scan stops there.
    for (auto it = object.begin(), end = object.end(); it != end; ++it) {
      if (MOXJsonFirstOccurrences::SameName(it.key(), iName)) return !it.value().get_string().get(oText);
    }
    return false;
  }

 private:
  static simdjson::dom::object Parsed(const MOXJsonObjectView& iView) noexcept {
    simdjson::dom::object object;
    std::memcpy(static_cast<void*>(&object), iView.mParsed, sizeof object);
    return object;
  }
};
