/*
 * Turns the JSON escapes in a text into the characters they stand for, written as UTF-8.
 * MOXDqDecodeAnswerText goes from backslash to backslash, copies what lies between, and tries each
 * escape with ReadUnicodeEscape or SimpleEscape. An escape that its reader does not accept stays
 * as written, so malformed text is passed on rather than refused.
 */
#include "MOXDqAnswerText.h"

#include <cstdint>
#include <optional>

namespace {

std::optional<std::uint32_t> ReadHex4(std::string_view iText, std::size_t iAt) {
  if (iAt + 4 > iText.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = iAt; i < iAt + 4; ++i) {
    const char c = iText[i];
    // Each digit moves the earlier ones up four bits: 00e9 gives 0xE9.
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
    else return std::nullopt;
  }
  return value;
}

void AppendUTF8(std::string& oText, std::uint32_t iCode) {
  if (iCode < 0x80) {
    oText += static_cast<char>(iCode);
  } else if (iCode < 0x800) {
    // 0xE9 becomes 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    oText += static_cast<char>(0xC0 | (iCode >> 6));
    oText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else if (iCode < 0x10000) {
    oText += static_cast<char>(0xE0 | (iCode >> 12));
    oText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    oText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else {
    oText += static_cast<char>(0xF0 | (iCode >> 18));
    oText += static_cast<char>(0x80 | ((iCode >> 12) & 0x3F));
    oText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    oText += static_cast<char>(0x80 | (iCode & 0x3F));
  }
}

// The code point of the \uXXXX escape (or surrogate pair) at iAt, and the escape's length.
std::optional<std::pair<std::uint32_t, std::size_t>> ReadUnicodeEscape(std::string_view iText, std::size_t iAt) {
  const auto high = ReadHex4(iText, iAt + 2);
  if (!high) return std::nullopt;
  // A low surrogate with no high one before it is no character.
  if (*high >= 0xDC00 && *high <= 0xDFFF) return std::nullopt;
  if (*high < 0xD800 || *high > 0xDBFF) return std::pair{*high, std::size_t{6}};
  // Four digits were read, so iAt + 6 is at most the size and substr cannot throw.
  if (iText.substr(iAt + 6, 2) != "\\u") return std::nullopt;
  const auto low = ReadHex4(iText, iAt + 8);
  if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
  return std::pair{0x10000 + ((*high - 0xD800) << 10) + (*low - 0xDC00), std::size_t{12}};
}

char SimpleEscape(char iLetter) {
  switch (iLetter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

}  // namespace

std::string MOXDqDecodeAnswerText(std::string_view iText) {
  std::string decoded;
  decoded.reserve(iText.size());
  std::size_t i = 0;
  while (i < iText.size()) {
    const std::size_t backslash = iText.find('\\', i);
    // With no backslash left the count is far too large, and substr cuts it to the rest of the
    // text.
    decoded.append(iText.substr(i, backslash - i));
    if (backslash == std::string_view::npos) break;
    i = backslash;
    if (i + 1 < iText.size() && iText[i + 1] == 'u') {
      if (const auto escape = ReadUnicodeEscape(iText, i)) {
        AppendUTF8(decoded, escape->first);
        i += escape->second;
        continue;
      }
    } else if (i + 1 < iText.size()) {
      if (const char c = SimpleEscape(iText[i + 1])) {
        decoded += c;
        // Steps over both characters, so the second of two backslashes starts no new escape: \\n
        // gives a backslash and an n.
        i += 2;
        continue;
      }
    }
    // Only the backslash is consumed; what follows it is copied as plain text on the next round.
    decoded += '\\';
    ++i;
  }
  return decoded;
}
