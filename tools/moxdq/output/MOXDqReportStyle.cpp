/*
 * Hands the report writers the functions they call on their output: one escapes text for a
 * terminal, one paints a piece of text by its tone, and one escapes JSON. Options bundles them so
 * that a writer of either kind finds its own.
 */
#include "MOXDqReportStyle.h"

#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

MOXDqReportText::Style MOXDqReportStyle::Text(bool iColour) {
  const MOXDqTerminal terminal(iColour);
  // The painter holds its own copy of terminal, because it is called after this function has
  // returned.
  return {[](std::string_view iText) { return MOXTextEscape::ForTerminal(iText); },
          [terminal](MOXDqReportText::Tone iTone, std::string_view iText) {
            switch (iTone) {
              case MOXDqReportText::Tone::Green: return terminal.Paint(MOXDqTerminal::Colour::Green, iText);
              case MOXDqReportText::Tone::Red: return terminal.Paint(MOXDqTerminal::Colour::Red, iText);
              case MOXDqReportText::Tone::Yellow: return terminal.Paint(MOXDqTerminal::Colour::Yellow, iText);
              case MOXDqReportText::Tone::Dim: return terminal.Paint(MOXDqTerminal::Colour::Dim, iText);
              case MOXDqReportText::Tone::Bold: return terminal.Paint(MOXDqTerminal::Colour::Bold, iText);
              case MOXDqReportText::Tone::None: break;
            }
            // Tone::None ends up here and the text comes back unpainted.
            return std::string(iText);
          }};
}

MOXDqReportOptions MOXDqReportStyle::Options(bool iColour) {
  MOXDqReportOptions options;
  options.text = Text(iColour);
  options.json = Json();
  return options;
}

MOXDqReportOptions::Filter MOXDqReportStyle::Json() {
  return [](std::string_view iJson) { return MOXTextEscape::ForJsonOutput(iJson); };
}
