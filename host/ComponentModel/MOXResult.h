#pragma once
#include <cstdint>
#include "MOXHostExport.h"

// A result code: negative means failure, 0 and 1 both mean success.
using MOXResult = std::int32_t;

#define MOX_RESULT_CODE(name, value, meaning, told) inline constexpr MOXResult name = static_cast<MOXResult>(value##u);
#include "MOXResultCodes.def"
#undef MOX_RESULT_CODE

constexpr bool MOXSucceeded(MOXResult r) noexcept { return r >= 0; }
constexpr bool MOXFailed(MOXResult r) noexcept { return r < 0; }

// The one-line meaning of a code from the table, or "unknown result code".
MOXHOST_API const char* MOXResultMeaning(MOXResult r) noexcept;
// The table name of a code ("MOX_E_FAIL"), or nullptr when the code is not in the table.
MOXHOST_API const char* MOXResultName(MOXResult r) noexcept;

// How an HTTP exchange that ended with the code is told (see MOXResultCodes.def), or "" when the
// meaning serves.
const char* MOXResultExchangePhrase(MOXResult r) noexcept;
