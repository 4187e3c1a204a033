#pragma once
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

#include "MOXUnicodeString.h"

// Compact JSON text for the JSON classes. Every string is escaped; bytes that are not UTF-8 are
// written as U+FFFD so that the text always reads back.
class MOXJsonTextWriter {
 public:
  void StartObject() { mWriter.StartObject(); }
  void EndObject() { mWriter.EndObject(0); }
  void Key(std::string_view iName);
  void String(std::string_view iText);
  void Bool(bool iValue) { mWriter.Bool(iValue); }
  // A value that is already JSON text.
  void Raw(std::string_view iJson);
  void WriteStrings(const std::vector<std::string>& iStrings);
  void WriteElement(const simdjson::dom::element& iValue);
  void WriteObject(const simdjson::dom::object& iObject);

  MOXUnicodeString Take() const { return MOXUnicodeString(std::string_view(mBuffer.GetString(), mBuffer.GetSize())); }

 private:
  template <class Emit>
  void Sanitized(std::string_view iText, Emit&& iEmit);

  rapidjson::StringBuffer mBuffer;
  rapidjson::Writer<rapidjson::StringBuffer> mWriter{mBuffer};
};
