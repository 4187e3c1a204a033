#include "MOXDqContent.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "MOXDqFailure.h"

std::string MOXDqContent::Read(const std::string& iFile) {
  if (iFile == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::ifstream in(iFile, std::ios::binary);
  if (!in) throw MOXDqFailure::Usage("cannot read the content file " + iFile + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw MOXDqFailure::Usage("cannot read the content file " + iFile + ": " + std::strerror(errno));
  return text.str();
}

std::string MOXDqContent::WithoutBackslashes(const std::string& iText) {
  std::string text = iText;
  text.erase(std::remove(text.begin(), text.end(), '\\'), text.end());
  return text;
}

std::optional<std::string> MOXDqContent::Problem(const std::string& iText) {
  if (iText.find_first_not_of(" \t\r\n") == std::string::npos) return "it is empty";
  const bool escaped = iText.find('\\') != std::string::npos;
  const std::string text = WithoutBackslashes(iText);
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  const std::string once = escaped ? " once its backslashes are removed" : "";
  if (document.HasParseError())
    return "it is not JSON" + once + " (" + rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
           std::to_string(document.GetErrorOffset()) + ")";
  if (!document.IsObject()) return "it is JSON" + once + " but not an object";
  return std::nullopt;
}

std::string MOXDqContent::Compact(const std::string& iText) {
  rapidjson::Document document;
  document.Parse(iText.c_str(), iText.size());
  if (document.HasParseError()) return iText;
  // Copied character by character rather than written again, so that numbers and escapes stay as given.
  std::string compact;
  compact.reserve(iText.size());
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
