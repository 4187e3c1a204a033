#pragma once
#include <string>
#include <string_view>

// The one way moxdq writes a text that came from a server, a session or any other file: shown so
// that it stays on its line and cannot steer the terminal (move the cursor, set the title, answer a
// query, turn the writing direction). Both forms are idempotent, so a text escaped twice reads the same.
class MOXDqEscape {
 public:
  // For a terminal or a text stream: C0 controls, DEL and bytes that are not UTF-8 as \xNN; C1
  // controls (U+0080..U+009F), bidirectional controls and the line and paragraph separators as \uNNNN.
  static std::string ForTerminal(std::string_view iText);

  // For a finished JSON document (what a JSON writer produced): DEL, C1 controls, bidirectional
  // controls and the separators as \uNNNN escapes, bytes that are not UTF-8 as \ufffd. Everything
  // outside a string is ASCII, so only string contents change, and only in spelling.
  static std::string ForJsonOutput(std::string_view iJson);
};
