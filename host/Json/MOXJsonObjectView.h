#pragma once
#include <cstring>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXJsonVisit.h"
#include "MOXResult.h"

// An object of a loaded document seen where it lies: taking one, or one of its members, makes and
// counts nothing, so a walk through many nested objects costs about what the parser's own walk does.
// Members come in the order and with the duplicate rule of MOXOmxJsonObject (for a repeated name, the
// first occurrence counts). A view is valid while the object it came from lives; it only reads, so
// several threads may use views of one object at once.
class MOXHOST_API MOXJsonObjectView {
 public:
  MOXJsonObjectView() noexcept = default;  // an object without members

  // Calls iVisit(name, value) for every member until it returns false; value is the member's object,
  // or null when the member holds something else. The value is valid during the call only.
  // MOX_E_OUTOFMEMORY when a large object's walk found no memory for the names it sets aside.
  template <class Visit>
  MOXResult VisitMembers(Visit&& iVisit) const {
    return VisitMembers(&MOXJsonCallVisit<MOXJsonObjectView, Visit>, MOXJsonVisitContext(iVisit));
  }
  using MemberVisit = bool (*)(void* iContext, std::string_view iName, const MOXJsonObjectView* iValue);
  MOXResult VisitMembers(MemberVisit iVisit, void* iContext) const;

  // The text of the member of that name (found by a scan, for the small objects it is meant for);
  // false when it is missing or not a string. The text lies in the document: it is not decoded again.
  bool GetString(std::string_view iName, std::string_view& oText) const;

  // MOXJsonObjectViewWalk.h has both compiled into the caller, for loops over many small objects.

 private:
  friend class MOXJsonLoadedObject;
  friend struct MOXJsonObjectViewWalk;
  // The parser's object (a document and a position in it), kept opaque here.
  static constexpr unsigned kParsedBytes = 16;
  // Inline: a walk makes one for every nested object, and a call into this library costs more than
  // the copy.
  explicit MOXJsonObjectView(const void* iParsed) noexcept : mLoaded(true) { std::memcpy(mParsed, iParsed, sizeof mParsed); }

  alignas(8) unsigned char mParsed[kParsedBytes] = {};
  bool mLoaded = false;
};
