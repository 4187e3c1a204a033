#include "MOXDqReportEscape.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of iText and its code point; 0 when invalid.
std::size_t Sequence(std::string_view iText, unsigned int& oCode) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iText[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned int min = 0;
  if (lead < 0x80) { oCode = lead; return 1; }
  if ((lead & 0xE0) == 0xC0) { length = 2; min = 0x80; oCode = lead & 0x1Fu; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; min = 0x800; oCode = lead & 0x0Fu; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; min = 0x10000; oCode = lead & 0x07u; }
  else return 0;
  if (iText.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    oCode = (oCode << 6) | (byte(i) & 0x3Fu);
  }
  if (oCode < min || oCode > 0x10FFFF || (oCode >= 0xD800 && oCode <= 0xDFFF)) return 0;
  return length;
}

bool AllowedInXml(unsigned int iCode) {
  if (iCode < 0x20) return iCode == 0x09 || iCode == 0x0A || iCode == 0x0D;
  return iCode != 0xFFFE && iCode != 0xFFFF;
}

}  // namespace

bool MOXDqReportEscape::IsUtf8(std::string_view iText) {
  while (!iText.empty()) {
    // Eight ASCII bytes at a time: most texts are nothing else.
    std::uint64_t word;
    if (iText.size() >= sizeof word) {
      std::memcpy(&word, iText.data(), sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        iText.remove_prefix(sizeof word);
        continue;
      }
    }
    if (static_cast<unsigned char>(iText[0]) < 0x80) {
      iText.remove_prefix(1);
      continue;
    }
    unsigned int code = 0;
    const std::size_t length = Sequence(iText, code);
    if (length == 0) return false;
    iText.remove_prefix(length);
  }
  return true;
}

std::string MOXDqReportEscape::Utf8(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  while (!iText.empty()) {
    unsigned int code = 0;
    const std::size_t length = Sequence(iText, code);
    if (length == 0) {
      out += kReplacement;
      iText.remove_prefix(1);
      continue;
    }
    out.append(iText.substr(0, length));
    iText.remove_prefix(length);
  }
  return out;
}

namespace {

// Bytes that go out as they are in markup: printable ASCII but for the five that get references,
// tab, line feed and carriage return. Any other byte is looked at on its own.
constexpr std::array<bool, 256> kPlainInMarkup = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = true;
  for (const char special : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(special)] = false;
  plain['\t'] = plain['\n'] = plain['\r'] = true;
  return plain;
}();

// iText as markup, handed to iWrite(piece) in runs.
template <typename Write>
void MarkupTo(Write&& iWrite, std::string_view iText) {
  std::size_t plain = 0;  // bytes at the front of iText that go out as they are
  while (true) {
    while (plain < iText.size() && kPlainInMarkup[static_cast<unsigned char>(iText[plain])]) ++plain;
    if (plain == iText.size()) break;
    unsigned int code = 0;
    const std::size_t length = Sequence(iText.substr(plain), code);
    const char* reference = nullptr;
    if (length == 1) {
      switch (iText[plain]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"': reference = "&quot;"; break;
        case '\'': reference = "&#39;"; break;
        default: break;
      }
    }
    if (length != 0 && !reference && AllowedInXml(code)) {
      plain += length;
      continue;
    }
    iWrite(iText.substr(0, plain));
    iWrite(reference ? std::string_view(reference) : kReplacement);
    iText.remove_prefix(plain + (length == 0 ? 1 : length));
    plain = 0;
  }
  iWrite(iText);
}

}  // namespace

void MOXDqReportEscape::Markup(std::ostream& oOut, std::string_view iText) {
  MarkupTo([&](std::string_view iPiece) { oOut.write(iPiece.data(), static_cast<std::streamsize>(iPiece.size())); }, iText);
}

void MOXDqReportEscape::Markup(std::string& ioOut, std::string_view iText) {
  MarkupTo([&](std::string_view iPiece) { ioOut.append(iPiece); }, iText);
}

std::string MOXDqReportEscape::Percent(double iScore) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", std::floor(iScore * 10.0 + 1e-9) / 10.0);
  return text;
}
