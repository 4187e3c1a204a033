/*
 * Declares the string array with its list behind a shared pointer to an incomplete type, so users
 * of the header never see it.
 */
#pragma once
#include <memory>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

class MOXOmxJsonObject;

// A JSON array built by appending strings.
class MOXHOST_API MOXOmxJsonArray {
 public:
  MOXOmxJsonArray();
  MOXOmxJsonArray& PutString(const MOXUnicodeString& iText);
  int GetSize() const noexcept;
  MOXUnicodeString ToString() const;

 private:
  // PutArray reads the strings directly.
  friend class MOXOmxJsonObject;
  struct Impl;
  std::shared_ptr<Impl> mImpl;
};
