/*
 * Builds the object piece by piece in mBuffer: the constructor opens it, each Add appends a key
 * with its value, and Text closes it, so Text is called once and last.
 */
#include "MOXDqJsonLine.h"

#include "MOXTextEscape.h"

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, const std::string& iValue) {
  mWriter.Key(iName);
  // The explicit length keeps a value that contains a NUL whole.
  mWriter.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
  return *this;
}

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, const std::optional<std::string>& iValue) {
  if (iValue) return Add(iName, *iValue);
  mWriter.Key(iName);
  mWriter.Null();
  return *this;
}

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, int iValue) {
  mWriter.Key(iName);
  mWriter.Int(iValue);
  return *this;
}

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, bool iValue) {
  mWriter.Key(iName);
  mWriter.Bool(iValue);
  return *this;
}

std::string MOXDqJsonLine::Text() {
  mWriter.EndObject();
  return MOXTextEscape::ForJsonOutput(std::string_view(mBuffer.GetString(), mBuffer.GetSize())) + "\n";
}
