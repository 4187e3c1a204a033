/*
 * Brings a content in as raw text and judges it by the readers' rules. Read does not judge what it
 * returns. Problem examines the text after its backslashes are gone, while Compact examines it as
 * it stands, so a text can satisfy Problem and still come back from Compact untouched.
 */
#include "MOXDqContent.h"


#include "MOXDqFailure.h"
#include "MOXDqLocalInput.h"
#include "MOXJsonObjectText.h"
#include "MOXResultContentText.h"

std::string MOXDqContent::Read(const std::string& iFile) {
  std::string text;
  const bool standardInput = iFile == "-";
  if (const auto problem = standardInput ? MOXDqLocalInput::ReadStandardInput(text) : MOXDqLocalInput::ReadFile(iFile, text))
    throw MOXDqFailure::Usage((standardInput ? std::string("cannot read the content from standard input")
                                             : "cannot read the content file " + iFile) +
                              ": " + *problem);
  return text;
}

std::string MOXDqContent::WithoutBackslashes(const std::string& iText) {
  return MOXResultContentText::WithoutBackslashes(iText);
}

std::optional<std::string> MOXDqContent::Problem(const std::string& iText) {
  // Tested first, so that a blank text is told as empty rather than as bad JSON.
  if (iText.find_first_not_of(" \t\r\n") == std::string::npos) return "it is empty";
  // Remembered for the message: the fault may lie in the stripped text and not show in the one the
  // user gave.
  const bool escaped = iText.find('\\') != std::string::npos;
  const MOXJsonObjectText::Check check = MOXJsonObjectText::Examine(WithoutBackslashes(iText));
  const std::string once = escaped ? " once its backslashes are removed" : "";
  switch (check.verdict) {
    case MOXJsonObjectText::Verdict::Object: return std::nullopt;
    case MOXJsonObjectText::Verdict::NotJson: return "it is not JSON" + once + " (" + check.why + ")";
    case MOXJsonObjectText::Verdict::TooDeep:
      return "it nests deeper than the " + std::to_string(MOXJsonObjectText::kMaxDepth) + " levels the readers take";
    case MOXJsonObjectText::Verdict::NotObject: return "it is JSON" + once + " but not an object";
    case MOXJsonObjectText::Verdict::OutOfMemory: break;
  }
  return "there is not enough memory to read it";
}

std::string MOXDqContent::Compact(const std::string& iText) {
  if (MOXJsonObjectText::Examine(iText).verdict != MOXJsonObjectText::Verdict::Object) return iText;
  // Copied character by character rather than written again, so that numbers and escapes stay as given.
  std::string compact;
  compact.reserve(iText.size());
  // Blanks go only outside strings: {"a b": 1} becomes {"a b":1}.
  bool inString = false;
  bool escaped = false;
  for (const char c : iText) {
    if (inString) {
      compact += c;
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      compact += c;
      inString = c == '"';
    }
  }
  return compact;
}
