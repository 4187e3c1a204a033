#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The dashboard's handling of texts that go into or come out of a URL, and of the one JSON block a
// page carries inside a <script> element.
namespace MOXDqUiText {

// A path segment or query value: every byte but A-Z a-z 0-9 - . _ ~ as %XX, so that a name holding
// '/', '?', '#', quotes or markup names the same result and nothing else.
std::string Encode(std::string_view iText);
// %XX decoded (and '+' as a space when iForm: a query of an HTML form); nothing when a % is not
// followed by two hex digits.
std::optional<std::string> Decode(std::string_view iText, bool iForm);
// The query's name=value pairs, decoded; the first of a repeated name wins, a pair that cannot be
// decoded is dropped.
std::map<std::string, std::string> Query(std::string_view iQuery);

// A finished JSON text made safe inside <script type="application/json">: '<', '>' and '&' (so that no
// "</script>" or "<!--" ends or changes the element) and U+2028/U+2029 as \u escapes. They occur only
// inside strings, where the escapes read back as the same characters.
std::string ForScript(std::string_view iJson);

// Whether iText holds iNeedle, ASCII letters compared without case; an empty needle is held by all.
bool Contains(std::string_view iText, std::string_view iNeedle);

// A 64-bit FNV-1a hash, added to piece by piece: what a page's stamp is made of.
class Stamp {
 public:
  void Add(std::string_view iText);
  std::string Hex() const;

 private:
  std::uint64_t mHash = 0xcbf29ce484222325ULL;
};

}  // namespace MOXDqUiText
