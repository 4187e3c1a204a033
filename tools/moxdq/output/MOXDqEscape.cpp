#include "MOXDqEscape.h"

#include <cstdint>
#include <cstdio>

namespace {

struct CodePoint {
  std::uint32_t value = 0;
  std::size_t length = 0;  // 0: the text does not start with a valid UTF-8 sequence
};

CodePoint Decode(std::string_view iText) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iText[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t min = 0;
  std::uint32_t value = 0;
  if ((lead & 0xE0) == 0xC0) { length = 2; min = 0x80; value = lead & 0x1Fu; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; min = 0x800; value = lead & 0x0Fu; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; min = 0x10000; value = lead & 0x07u; }
  else return {};
  if (iText.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

// Code points beyond ASCII that change how a terminal shows what follows.
bool Steers(std::uint32_t iValue) {
  return (iValue >= 0x80 && iValue <= 0x9F)                              // C1 controls, CSI among them
         || iValue == 0x061C || iValue == 0x200E || iValue == 0x200F     // bidirectional marks
         || (iValue >= 0x202A && iValue <= 0x202E)                       // embeddings and overrides
         || (iValue >= 0x2066 && iValue <= 0x2069)                       // isolates
         || iValue == 0x2028 || iValue == 0x2029;                        // line and paragraph separators
}

void AppendEscape(std::string& oText, const char* iFormat, std::uint32_t iValue) {
  char escaped[16];
  std::snprintf(escaped, sizeof escaped, iFormat, static_cast<unsigned int>(iValue));
  oText += escaped;
}

}  // namespace

std::string MOXDqEscape::ForTerminal(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  while (!iText.empty()) {
    const CodePoint point = Decode(iText);
    if (point.length == 0 || point.value < 0x20 || point.value == 0x7F) {
      AppendEscape(out, "\\x%02X", static_cast<unsigned char>(iText[0]));
      iText.remove_prefix(1);
      continue;
    }
    if (Steers(point.value)) AppendEscape(out, "\\u%04X", point.value);
    else out.append(iText.substr(0, point.length));
    iText.remove_prefix(point.length);
  }
  return out;
}

std::string MOXDqEscape::ForJsonOutput(std::string_view iJson) {
  std::string out;
  out.reserve(iJson.size());
  while (!iJson.empty()) {
    // The writer escapes C0 controls inside strings itself; outside them they are its layout. A run
    // of ASCII below DEL goes out as it is, at once.
    std::size_t ascii = 0;
    while (ascii < iJson.size() && static_cast<unsigned char>(iJson[ascii]) < 0x7F) ++ascii;
    out.append(iJson.substr(0, ascii));
    iJson.remove_prefix(ascii);
    if (iJson.empty()) break;
    const CodePoint point = Decode(iJson);
    if (point.length == 0) {
      out += "\\ufffd";
      iJson.remove_prefix(1);
      continue;
    }
    if (point.value == 0x7F || Steers(point.value)) AppendEscape(out, "\\u%04x", point.value);
    else out.append(iJson.substr(0, point.length));
    iJson.remove_prefix(point.length);
  }
  return out;
}
