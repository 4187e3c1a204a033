#pragma once
#include <stdexcept>
#include "MOXHostExport.h"

// Raised when an operation is called through a null handle. The library never catches it.
class MOXHOST_API MOXNullHandleError : public std::logic_error {
 public:
  explicit MOXNullHandleError(const char* iHandleType);
};

// Throws MOXNullHandleError for the named handle type; never returns.
[[noreturn]] MOXHOST_API void ThrowErrorNullVar(const char* iHandleType);
