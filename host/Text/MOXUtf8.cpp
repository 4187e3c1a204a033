#include "MOXUtf8.h"

#include <simdjson.h>

#include <cstdint>

#include "MOXSpeedWord.h"

namespace {

// Allowed range of the second byte for a lead byte; the later ones are always 80..BF.
struct LeadRule {
  std::size_t length;  // 0: not a lead byte
  unsigned char low, high;
};

LeadRule RuleFor(unsigned char iLead) noexcept {
  if (iLead < 0x80) return {1, 0, 0};
  if (iLead < 0xC2) return {0, 0, 0};
  if (iLead < 0xE0) return {2, 0x80, 0xBF};
  if (iLead == 0xE0) return {3, 0xA0, 0xBF};  // no overlongs
  if (iLead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (iLead < 0xF0) return {3, 0x80, 0xBF};
  if (iLead == 0xF0) return {4, 0x90, 0xBF};  // no overlongs
  if (iLead < 0xF4) return {4, 0x80, 0xBF};
  if (iLead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

constexpr std::uint32_t kReplacementCode = 0xFFFD;

}  // namespace

MOXUtf8::Sequence MOXUtf8::First(std::string_view iText) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iText[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  const LeadRule rule = RuleFor(lead);
  if (rule.length == 0) return {kReplacementCode, 1, false};
  std::uint32_t code = lead & (0x7Fu >> rule.length);
  // The subpart grows while each byte can still continue a well-formed sequence.
  for (std::size_t k = 1; k < rule.length; ++k) {
    const unsigned char low = k == 1 ? rule.low : 0x80, high = k == 1 ? rule.high : 0xBF;
    if (k >= iText.size() || byte(k) < low || byte(k) > high) return {kReplacementCode, k, false};
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  return {code, rule.length, true};
}

bool MOXUtf8::IsValid(std::string_view iText) noexcept {
  // Short texts are mostly ASCII: eight bytes at a time before the full check.
  if (iText.size() <= 64) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= iText.size(); i += 8) high |= MOXSpeedWord::Load(iText.data() + i);
    for (; i < iText.size(); ++i) high |= static_cast<unsigned char>(iText[i]);
    if (MOXSpeedWord::BytesNotAscii(high) == 0) return true;
  }
  return simdjson::validate_utf8(iText.data(), iText.size());
}

void MOXUtf8::AppendRepaired(std::string& ioOut, std::string_view iText) {
  Walk(
      iText, [](unsigned char iByte) { return iByte < 0x80; }, [&](std::string_view iRun) { ioOut.append(iRun); },
      [&](const Sequence& iSequence, std::string_view iBytes) { ioOut.append(iSequence.wellFormed ? iBytes : kReplacement); });
}

std::string MOXUtf8::Repaired(std::string_view iText) {
  if (IsValid(iText)) return std::string(iText);
  std::string out;
  out.reserve(iText.size() + iText.size() / 2);
  AppendRepaired(out, iText);
  return out;
}
