/*
 * Declares the options that commands share and supplies the validators for numbers. The options
 * are bound by reference to the caller's fields, which must outlive the parse, and
 * capture_default_str() shows the value a field holds at declaration, so defaults have to be set
 * before.
 */
#include "MOXDqCommandOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string_view>

void MOXDqCommandOptions::DeclareResult(CLI::App& ioCommand, Result& oResult) {
  ioCommand.add_option("RESULT", oResult.name, "the result's name")->required();
  ioCommand.add_option("--revision", oResult.revision, "the result's revision")->capture_default_str();
}

void MOXDqCommandOptions::DeclareAttachedTo(CLI::App& ioCommand, std::string& oObject) {
  ioCommand
      .add_option("--on", oObject,
                  std::string("the object the result is attached to, where it is fetched from: ") + kObjectHelp)
      ->required();
}

void MOXDqCommandOptions::DeclareListen(CLI::App& ioCommand, Listen& oListen, const std::string& iHostNames,
                                        const std::string& iHostHelp) {
  ioCommand.add_option(iHostNames, oListen.host, iHostHelp)->capture_default_str();
  ioCommand.add_option("-p,--port", oListen.port, "port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
}

namespace {

bool Digits(std::string_view iText) {
  // The test for empty is needed because all_of holds for an empty range.
  return !iText.empty() && std::all_of(iText.begin(), iText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CLI::Validator MOXDqCommandOptions::DecimalNumber() {
  return CLI::Validator(
      [](std::string& iText) -> std::string {
        const std::string_view text = iText;
        const std::size_t point = text.find('.');
        // Without a point, npos makes substr take the whole text. "12.5" gives "12" and "5"; "5."
        // and ".5" fail on an empty half, "1.2.3" on the point left in "2.3". An empty return
        // means accepted.
        if (Digits(text.substr(0, point)) && (point == std::string_view::npos || Digits(text.substr(point + 1))))
          return {};
        return "not a decimal number: " + iText;
      },
      "DECIMAL");
}

CLI::Validator MOXDqCommandOptions::WholeNumber() {
  return CLI::Validator(
      [](std::string& iText) -> std::string { return Digits(iText) ? std::string() : "not a whole decimal number: " + iText; },
      "DIGITS");
}
