/*
 * Builds the text of the null-handle error from the signature string a handle passes in, and
 * throws it.
 */
#include "MOXNullHandleError.h"
#include <string>
#include <string_view>

namespace {

// Handles pass their compiler-made signature ("... [with T = MOXIFoo]"); keep only the type.
std::string HandleTypeName(const char* iHandleType) {
  if (!iHandleType || !*iHandleType) return "unknown handle";
  const std::string_view text(iHandleType);
  constexpr std::string_view marker = "[with T = ";
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return std::string(text);
  const std::size_t begin = at + marker.size();
  // For "[with T = MOXIFoo]" the name stops at the bracket and gives MOXVar<MOXIFoo>; a semicolon
  // ends it when more substitutions follow, and with neither present the rest of the text is
  // taken.
  const std::size_t end = text.find_first_of(";]", begin);
  return "MOXVar<" + std::string(text.substr(begin, end == std::string_view::npos ? end : end - begin)) + ">";
}

}  // namespace

MOXNullHandleError::MOXNullHandleError(const char* iHandleType)
    : std::logic_error("operation called through a null handle of type " + HandleTypeName(iHandleType)) {}

void ThrowErrorNullVar(const char* iHandleType) { throw MOXNullHandleError(iHandleType); }
