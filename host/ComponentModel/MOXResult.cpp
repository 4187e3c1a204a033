#include "MOXResult.h"

const char* MOXResultMeaning(MOXResult r) noexcept {
  switch (static_cast<std::uint32_t>(r)) {
#define MOX_RESULT_CODE(name, value, meaning) \
  case value##u:                               \
    return meaning;
#include "MOXResultCodes.def"
#undef MOX_RESULT_CODE
  }
  return "unknown result code";
}

const char* MOXResultName(MOXResult r) noexcept {
  switch (static_cast<std::uint32_t>(r)) {
#define MOX_RESULT_CODE(name, value, meaning) \
  case value##u:                               \
    return #name;
#include "MOXResultCodes.def"
#undef MOX_RESULT_CODE
  }
  return nullptr;
}
