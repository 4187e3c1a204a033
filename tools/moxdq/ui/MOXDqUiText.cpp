/*
 * Converts text between its plain form and the forms that URLs and script blocks need, and offers
 * a caseless search and a running hash. Query cuts the raw text first and decodes the parts
 * afterwards, so an escaped '&' or '=' stays inside its name or value. All of it works on bytes,
 * without checking that they form valid UTF-8.
 */
#include "MOXDqUiText.h"

#include <cstdio>

namespace {

// Gives -1 for anything but a hex digit, which Decode takes as its sign to refuse the text.
int HexValue(char iC) {
  if (iC >= '0' && iC <= '9') return iC - '0';
  if (iC >= 'a' && iC <= 'f') return iC - 'a' + 10;
  if (iC >= 'A' && iC <= 'F') return iC - 'A' + 10;
  return -1;
}

char Lower(char iC) { return iC >= 'A' && iC <= 'Z' ? static_cast<char>(iC - 'A' + 'a') : iC; }

}  // namespace

std::string MOXDqUiText::Encode(std::string_view iText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(iText.size());
  for (const char c : iText) {
    // Unsigned, because a negative char would give a negative index into kHex. Byte 0xC3 becomes
    // "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::optional<std::string> MOXDqUiText::Decode(std::string_view iText, bool iForm) {
  std::string out;
  out.reserve(iText.size());
  for (std::size_t i = 0; i < iText.size(); ++i) {
    if (iText[i] == '+' && iForm) {
      out += ' ';
    } else if (iText[i] == '%') {
      // Both digits must lie inside the text: "%4" is refused here, before anything past its end
      // is read.
      if (i + 2 >= iText.size()) return std::nullopt;
      const int high = HexValue(iText[i + 1]);
      const int low = HexValue(iText[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%2F" gives 2 * 16 + 15 = 47, the slash.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += iText[i];
    }
  }
  return out;
}

std::map<std::string, std::string> MOXDqUiText::Query(std::string_view iQuery) {
  std::map<std::string, std::string> pairs;
  while (!iQuery.empty()) {
    const std::size_t end = iQuery.find('&');
    const std::string_view pair = iQuery.substr(0, end);
    iQuery = end == std::string_view::npos ? std::string_view() : iQuery.substr(end + 1);
    const std::size_t equals = pair.find('=');
    const auto name = Decode(pair.substr(0, equals), true);
    const auto value = Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    // emplace leaves an existing entry alone, which is what makes the first of a repeated name
    // win. "a=1&a=2&=3&b" gives a as "1" and b as empty, and drops the nameless pair.
    if (name && value && !name->empty()) pairs.emplace(*name, *value);
  }
  return pairs;
}

std::string MOXDqUiText::ForScript(std::string_view iJson) {
  std::string out;
  out.reserve(iJson.size() + 16);
  for (std::size_t i = 0; i < iJson.size(); ++i) {
    const char c = iJson[i];
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else if (c == '\xE2' && i + 2 < iJson.size() && iJson[i + 1] == '\x80' && (iJson[i + 2] == '\xA8' || iJson[i + 2] == '\xA9')) {
      // Both characters take three bytes in UTF-8 and differ only in the last, so two more bytes
      // are skipped.
      out += iJson[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool MOXDqUiText::Contains(std::string_view iText, std::string_view iNeedle) {
  if (iNeedle.empty()) return true;
  if (iNeedle.size() > iText.size()) return false;
  for (std::size_t at = 0; at + iNeedle.size() <= iText.size(); ++at) {
    std::size_t i = 0;
    while (i < iNeedle.size() && Lower(iText[at + i]) == Lower(iNeedle[i])) ++i;
    if (i == iNeedle.size()) return true;
  }
  return false;
}

void MOXDqUiText::Stamp::Add(std::string_view iText) {
  for (const char c : iText) {
    // The byte goes in before the multiplication, the order that makes this FNV-1a and not FNV-1.
    mHash ^= static_cast<unsigned char>(c);
    mHash *= 0x100000001b3ULL;
  }
  // A separator after each piece, so that "ab"+"c" and "a"+"bc" differ.
  mHash ^= 0xFF;
  mHash *= 0x100000001b3ULL;
}

std::string MOXDqUiText::Stamp::Hex() const {
  // 16 digits and the closing null. Leading zeros are kept, so stamps all have the same length.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mHash));
  return text;
}
