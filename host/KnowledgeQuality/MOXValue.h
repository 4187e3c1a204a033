#pragma once
#include "MOXIValue.h"
#include "MOXImplementation.h"

// One attribute value read from an object, held as text.
class MOXHOST_API MOXValue final : public MOXImplementation<MOXIValue> {
 public:
  // Null when memory cannot be had.
  static MOXIValue_var Make(const MOXUnicodeString& iText);
  MOXResult GetAsString(MOXUnicodeString& oText) override;

 private:
  explicit MOXValue(MOXUnicodeString iText) : mText(std::move(iText)) {}
  MOXUnicodeString mText;
};
