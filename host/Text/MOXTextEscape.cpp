#include "MOXTextEscape.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "MOXSpeedBytes.h"
#include "MOXSpeedWord.h"
#include "MOXUtf8.h"

namespace {

// Code points beyond ASCII that change how a terminal shows what follows.
bool Steers(std::uint32_t iCode) {
  return (iCode >= 0x80 && iCode <= 0x9F)                            // C1 controls, CSI among them
         || iCode == 0x061C || iCode == 0x200E || iCode == 0x200F    // bidirectional marks
         || (iCode >= 0x202A && iCode <= 0x202E)                     // embeddings and overrides
         || (iCode >= 0x2066 && iCode <= 0x2069)                     // isolates
         || iCode == 0x2028 || iCode == 0x2029;                      // line and paragraph separators
}

bool AllowedInXml(std::uint32_t iCode) {
  if (iCode < 0x20) return iCode == 0x09 || iCode == 0x0A || iCode == 0x0D;
  return iCode != 0xFFFE && iCode != 0xFFFF;
}

void AppendEscape(std::string& ioText, const char* iFormat, std::uint32_t iCode) {
  char escaped[16];
  std::snprintf(escaped, sizeof escaped, iFormat, static_cast<unsigned int>(iCode));
  ioText += escaped;
}

// Bytes that go out as they are in markup: printable ASCII but for the five that get references,
// tab, line feed and carriage return. Any other byte is looked at on its own.
constexpr std::array<bool, 256> kPlainInMarkup = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = true;
  for (const char special : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(special)] = false;
  plain['\t'] = plain['\n'] = plain['\r'] = true;
  return plain;
}();

const char* ReferenceFor(char iByte) {
  switch (iByte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
  }
}

// Whether none of the eight bytes at iAt needs a look of its own: all printable ASCII and none of
// the five that get references (tab, line feed and carriage return do get a look, and pass it).
// A report's labels, ids and paths are read eight bytes a step instead of one: escaping was a fifth
// of the HTML report writer's time, and this takes a quarter off it.
bool PlainInMarkup(const char* iAt) noexcept {
  using namespace MOXSpeedWord;
  const std::uint64_t word = Load(iAt);
  if (BytesNotAscii(word) != 0) return false;
  return (BytesBelow(word, 0x20) | BytesEqualTo(word, '&') | BytesEqualTo(word, '<') | BytesEqualTo(word, '>') |
          BytesEqualTo(word, '"') | BytesEqualTo(word, '\'')) == 0;
}

// iText as markup, handed to iWrite(piece) in runs.
template <typename Write>
void MarkupTo(Write&& iWrite, std::string_view iText) {
  std::size_t plain = 0;  // bytes at the front of iText that go out as they are
  while (true) {
    while (true) {
      while (iText.size() - plain >= 8 && PlainInMarkup(iText.data() + plain)) plain += 8;
      if (plain == iText.size() || !kPlainInMarkup[static_cast<unsigned char>(iText[plain])]) break;
      ++plain;
    }
    if (plain == iText.size()) break;
    const MOXUtf8::Sequence sequence = MOXUtf8::First(iText.substr(plain));
    const char* reference = sequence.length == 1 ? ReferenceFor(iText[plain]) : nullptr;
    if (sequence.wellFormed && !reference && AllowedInXml(sequence.codePoint)) {
      plain += sequence.length;
      continue;
    }
    iWrite(iText.substr(0, plain));
    iWrite(reference ? std::string_view(reference) : MOXUtf8::kReplacement);
    iText.remove_prefix(plain + sequence.length);
    plain = 0;
  }
  iWrite(iText);
}

}  // namespace

std::string MOXTextEscape::ForTerminal(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  MOXUtf8::Walk(
      iText, [](unsigned char iByte) { return iByte >= 0x20 && iByte < 0x7F; },
      [&](std::string_view iRun) { out.append(iRun); },
      [&](const MOXUtf8::Sequence& iSequence, std::string_view iBytes) {
        if (!iSequence.wellFormed) out += MOXUtf8::kReplacement;
        else if (iSequence.codePoint < 0x20 || iSequence.codePoint == 0x7F) AppendEscape(out, "\\x%02X", iSequence.codePoint);
        else if (Steers(iSequence.codePoint)) AppendEscape(out, "\\u%04X", iSequence.codePoint);
        else out.append(iBytes);
      });
  return out;
}

std::string MOXTextEscape::ForJsonOutput(std::string_view iJson) {
  std::string out;
  out.reserve(iJson.size());
  // The writer escapes C0 controls inside strings itself; outside them they are its layout: ASCII
  // below DEL goes out as it is, found a block at a time.
  const char* at = iJson.data();
  const char* const end = at + iJson.size();
  while (at < end) {
    const char* const other = MOXSpeedBytes::FindAtLeast(at, end, 0x7F);
    out.append(at, other);
    if (other == end) break;
    const std::string_view rest(other, static_cast<std::size_t>(end - other));
    const MOXUtf8::Sequence sequence = MOXUtf8::First(rest);
    if (!sequence.wellFormed) out += "\\ufffd";
    else if (sequence.codePoint == 0x7F || Steers(sequence.codePoint)) AppendEscape(out, "\\u%04x", sequence.codePoint);
    else out.append(rest.substr(0, sequence.length));
    at = other + sequence.length;
  }
  return out;
}

void MOXTextEscape::Markup(std::ostream& oOut, std::string_view iText) {
  MarkupTo([&](std::string_view iPiece) { oOut.write(iPiece.data(), static_cast<std::streamsize>(iPiece.size())); }, iText);
}

void MOXTextEscape::Markup(std::string& ioOut, std::string_view iText) {
  MarkupTo([&](std::string_view iPiece) { ioOut.append(iPiece); }, iText);
}
