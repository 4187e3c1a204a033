#pragma once
#include <memory>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

class MOXOmxJsonObject;

// A JSON array built by appending strings.
class MOXHOST_API MOXOmxJsonArray {
 public:
  MOXOmxJsonArray();
  MOXOmxJsonArray& PutString(const MOXUnicodeString& iText);
  // The same for UTF-8 bytes that are not a string of their own (a literal, a view of another
  // string): no string is made only to be copied again. A null text is the empty string.
  MOXOmxJsonArray& PutString(std::string_view iText);
  MOXOmxJsonArray& PutString(const char* iText);
  int GetSize() const noexcept;
  MOXUnicodeString ToString() const;

 private:
  // PutArray reads the strings directly.
  friend class MOXOmxJsonObject;
  struct Impl;
  std::shared_ptr<Impl> mImpl;
};
