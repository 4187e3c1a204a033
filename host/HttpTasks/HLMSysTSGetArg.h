#pragma once
#include <optional>
#include <span>
#include <string>
#include "MOXHostExport.h"
#include "MOXResult.h"
#include "MOXSysTSUnicodeString.h"

// The host's argument store: named texts that the host program sets (for instance "Url", the
// server address). A name the program has not set falls back to the process environment variable
// of the same name. Safe to use from any thread.

// oValue receives the argument's value, or stays as it is when the argument is set nowhere.
// oFound is set to 1 when a value was found, else 0. MOX_S_OK when found, MOX_S_FALSE when not,
// MOX_E_POINTER for a null name.
MOXHOST_API MOXResult HLMSysTSGetArg(const char* iName, int& oFound, MOXSysTSUnicodeString& oValue);

// Several arguments, each found as HLMSysTSGetArg finds it (what the program set, else the
// environment), with one look at the store and one pass over the environment for all of them:
// an HTTP exchange reads four, and each took a lock and a scan of the environment of its own.
// oValues[i] receives the value of iNames[i], or nothing when it is set nowhere; the two spans
// have the same length.
MOXHOST_API void HLMSysTSGetArgs(std::span<const char* const> iNames, std::span<std::optional<std::string>> oValues);

// Sets the argument for the whole process; it hides an environment variable of the same name.
MOXHOST_API MOXResult HLMSysTSSetArg(const char* iName, const char* iValue);
// Forgets what the host program set under that name (the environment applies again).
MOXHOST_API void HLMSysTSClearArg(const char* iName);
// Forgets every argument the host program set.
MOXHOST_API void HLMSysTSClearAllArgs();
