#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

// Texts from the server, the session or a file made fit for the formats that carry them.
class MOXDqReportEscape {
 public:
  // Valid UTF-8: every byte that starts no valid sequence becomes U+FFFD.
  static std::string Utf8(std::string_view iText);
  // Whether iText is valid UTF-8 already (most texts are: they need no copy).
  static bool IsUtf8(std::string_view iText);
  // Character data or an attribute value of XML or HTML: & < > " ' as references, invalid UTF-8 and
  // the characters XML forbids (controls other than tab, line feed and carriage return, U+FFFE,
  // U+FFFF) as U+FFFD.
  static void Markup(std::ostream& oOut, std::string_view iText);
  // The same, appended to ioOut.
  static void Markup(std::string& ioOut, std::string_view iText);
  // The score as a person reads it, "80.7%": cut, not rounded, to one decimal, so that 100.0% means
  // that nothing judged failed.
  static std::string Percent(double iScore);
};
