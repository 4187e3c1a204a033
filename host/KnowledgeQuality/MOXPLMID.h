#pragma once
#include "MOXHostExport.h"
#include "MOXIAdpPLMIdentificator.h"
#include "MOXResult.h"
#include "MOXUnicodeString.h"

// A PLM identifier filled from a text (here: a physical id).
class MOXHOST_API MOXPLMID_Any {
 public:
  MOXResult FromString(const MOXUnicodeString& iText);
  const MOXUnicodeString& GetText() const noexcept { return mText; }

 private:
  MOXUnicodeString mText;
};

// The identifier of a PLM object of the current session; empty when no object was found.
class MOXHOST_API MOXPLMID {
 public:
  MOXPLMID() = default;
  explicit MOXPLMID(MOXUnicodeString iPhysicalId) : mPhysicalId(std::move(iPhysicalId)) {}
  bool IsEmpty() const noexcept { return mPhysicalId.IsEmpty(); }
  const MOXUnicodeString& GetPhysicalId() const noexcept { return mPhysicalId; }

  // The object's identificator with one reference that the caller owns, into a pointer that the
  // caller set to null; it stays null for an empty identifier.
  static MOXResult GetAdpIdentificatorFromPLMID(const MOXPLMID& iId, MOXIAdpPLMIdentificator*& oIdentificator);

 private:
  MOXUnicodeString mPhysicalId;
};

// The identifier of the session's stored object (reference or quality profile) whose physical id the
// identifier holds; empty when there is none.
MOXHOST_API MOXPLMID MOXAdpQueryPLMIDByPhysicalId(const MOXPLMID_Any& iId);
