/*
 * Writes a failure or a warning as one line to the stream it is given: plain text escaped for a
 * terminal, or a JSON object from MOXDqJsonLine, which does its own escaping and ends the line
 * itself.
 */
#include "MOXDqErrorLine.h"

#include <ostream>

#include "MOXDqFailureText.h"
#include "MOXDqJsonLine.h"
#include "MOXTextEscape.h"

void MOXDqErrorLine::Print(const std::string& iMessage, int iExitCode, const std::optional<MOXResult>& iResult,
                           bool iJson, std::ostream& oErr) {
  if (!iJson) {
    oErr << "moxdq: " << MOXTextEscape::ForTerminal(iMessage) << "\n";
    return;
  }
  // The message goes in unescaped, since terminal escapes would become part of the JSON value.
  oErr << MOXDqJsonLine()
              .Add("error", iMessage)
              .Add("exitCode", iExitCode)
              .Add("result", iResult ? std::optional<std::string>(MOXDqFailureText::Hex(*iResult)) : std::nullopt)
              .Text();
}

void MOXDqErrorLine::Warn(const std::string& iMessage, bool iJson, std::ostream& oErr) {
  if (iJson) oErr << MOXDqJsonLine().Add("warning", iMessage).Text();
  else oErr << "moxdq: warning: " << MOXTextEscape::ForTerminal(iMessage) << "\n";
}
