/*
 * Looks up result codes in a table filled at compile time from MOXResultCodes.def; the accessors
 * share one linear search and differ in the field they return and their fallback for an unlisted
 * code.
 */
#include "MOXResult.h"

namespace {

struct Row {
  std::uint32_t value;
  const char* name;
  const char* meaning;
  const char* told;
};

constexpr Row kRows[] = {
#define MOX_RESULT_CODE(name, value, meaning, told) {value##u, #name, meaning, told},
#include "MOXResultCodes.def"
#undef MOX_RESULT_CODE
};

const Row* Find(MOXResult r) noexcept {
  // Rows hold unsigned values, so the signed code is cast to compare bit patterns: -1 would match
  // 0xFFFFFFFF.
  for (const Row& row : kRows)
    if (row.value == static_cast<std::uint32_t>(r)) return &row;
  return nullptr;
}

}  // namespace

const char* MOXResultMeaning(MOXResult r) noexcept {
  const Row* row = Find(r);
  return row ? row->meaning : "unknown result code";
}

const char* MOXResultName(MOXResult r) noexcept {
  const Row* row = Find(r);
  return row ? row->name : nullptr;
}

const char* MOXResultExchangePhrase(MOXResult r) noexcept {
  const Row* row = Find(r);
  return row ? row->told : "";
}
