#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include "MOXHostExport.h"

// The one way a text from outside (a server's answer, a session, a file, a request) is shown or
// carried on: its UTF-8 repaired as MOXUtf8 repairs it (each maximal ill-formed subpart one U+FFFD),
// then escaped for where it goes, so that it stays on its line and cannot steer the terminal (move
// the cursor, set the title, answer a query, turn the writing direction). The same bytes read the same
// on a terminal, in JSON and in markup; every form is idempotent, so a text escaped twice reads the same.
class MOXHOST_API MOXTextEscape {
 public:
  // For a terminal, a log or a text stream: C0 controls and DEL as \xNN; C1 controls (U+0080..U+009F),
  // bidirectional controls and the line and paragraph separators as \uNNNN.
  static std::string ForTerminal(std::string_view iText);

  // For a finished JSON document (what a JSON writer produced): DEL, C1 controls, bidirectional
  // controls and the separators as \uNNNN escapes, an ill-formed subpart as \ufffd. Everything
  // outside a string is ASCII, so only string contents change, and only in spelling.
  static std::string ForJsonOutput(std::string_view iJson);

  // Character data or an attribute value of XML or HTML: & < > " ' as references; the characters XML
  // forbids (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF) as U+FFFD.
  static void Markup(std::ostream& oOut, std::string_view iText);
  // The same, appended to ioOut.
  static void Markup(std::string& ioOut, std::string_view iText);
};
