#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXJsonObjectView.h"
#include "MOXJsonVisit.h"
#include "MOXOmxJsonArray.h"
#include "MOXOmxKeyString.h"
#include "MOXOmxOSet.h"
#include "MOXOmxUTF8String.h"
#include "MOXResult.h"
#include "MOXUnicodeString.h"

class MOXJsonObjectForm;
class MOXJsonBuiltObject;

// A JSON object. Built with Put... (members keep the order of their first put; a second put of the
// same name replaces the value in place) or loaded from text. Member names are listed in document
// order; lookups by name stay constant-time on large objects, so "list the names, then look each up"
// is linear. Copies share the loaded document, which is immutable; a loaded object may be read from
// several threads at once.
class MOXHOST_API MOXOmxJsonObject {
 public:
  MOXOmxJsonObject();

  MOXOmxJsonObject& PutString(const MOXOmxKeyString& iKey, const MOXUnicodeString& iText);
  // The same for UTF-8 bytes that are not a string of their own (a literal, a view of another
  // string): no string is made only to be copied again. A null text is the empty string.
  MOXOmxJsonObject& PutString(const MOXOmxKeyString& iKey, std::string_view iText);
  MOXOmxJsonObject& PutString(const MOXOmxKeyString& iKey, const char* iText);
  MOXOmxJsonObject& PutArray(const MOXOmxKeyString& iKey, const MOXOmxJsonArray& iArray);

  // Compact JSON text; every string is escaped (quotes, backslashes, control characters).
  MOXUnicodeString ToString() const;

  // MOX_E_FAIL when the text is not exactly one JSON object (trailing text included); the object is
  // then empty.
  MOXResult LoadFromString(const MOXOmxUTF8String& iText);
  // The same for a string, which is parsed where it lies when KeepReadyToLoad made room after it.
  MOXResult LoadFromString(const MOXUnicodeString& iText);
  // The same for the text that remains once every byte iDropped is taken out (done while the text
  // is copied for the parser, not as a pass of its own).
  MOXResult LoadFromStringWithout(std::string_view iText, char iDropped);
  // Copies iText into oKept with the room after it that lets LoadFromString parse it in place: for
  // a text that is kept and loaded again and again.
  static void KeepForLoading(MOXUnicodeString& oKept, const MOXUnicodeString& iText);
  // Whether LoadFromString parses iText where it lies.
  static bool HasRoomForLoading(const MOXUnicodeString& iText) noexcept;
  // Bytes past a text's end that a load in place reads; what they hold does not matter.
  static constexpr std::size_t kRoomAfterText = 64;
  // The same load of a text that is followed by at least kRoomAfterText readable bytes (a piece of a
  // larger buffer, say), parsed where it lies.
  MOXResult LoadFromTextWithRoomAfter(std::string_view iText);

  // MOX_E_FAIL when the member is missing or of another type; the output then keeps its value.
  MOXResult GetJsonObject(const MOXOmxKeyString& iKey, MOXOmxJsonObject& oObject) const;
  MOXResult GetString(const MOXOmxKeyString& iKey, MOXUnicodeString& oText) const;
  MOXResult GetBoolean(const MOXOmxKeyString& iKey, bool& oValue) const;
  // Every member name once, in document order (for duplicate names, the first counts); the set's
  // earlier content is replaced.
  MOXResult GetKeys(MOXOmxOSet& oNames) const;

  // Calls iVisit(name, value) for every member in the order and with the duplicate rule of GetKeys;
  // value is the member's object, or null when the member holds something else. The value is valid
  // during the call only (copy it to keep it). A visit that returns false ends the walk.
  template <class Visit>
  MOXResult VisitMembers(Visit&& iVisit) const {
    return VisitMembers(&MOXJsonCallVisit<MOXOmxJsonObject, Visit>, MOXJsonVisitContext(iVisit));
  }
  using MemberVisit = bool (*)(void* iContext, std::string_view iName, const MOXOmxJsonObject* iValue);
  MOXResult VisitMembers(MemberVisit iVisit, void* iContext) const;
  int GetSize() const noexcept;
  // The object seen where it lies, for walks that need no objects of their own (valid while this
  // object, or a copy of it, lives). Only a loaded object has members there: a built one gives an
  // empty view.
  MOXJsonObjectView View() const noexcept;

 private:
  friend class MOXJsonObjectForm;
  MOXResult Parse(const char* iText, std::size_t iSize, bool iPadded);
  // The built form, made or copied first unless this object holds one alone.
  MOXJsonBuiltObject& Writable();

  std::shared_ptr<MOXJsonObjectForm> mForm;  // null for an empty built object
};
