#pragma once
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <string>

// A one-line JSON object for the commands that report one thing (create, attach, delete, weight).
class MOXDqJsonLine {
 public:
  MOXDqJsonLine() { mWriter.StartObject(); }

  MOXDqJsonLine& Add(const char* iName, const std::string& iValue);
  // Null when there is no value.
  MOXDqJsonLine& Add(const char* iName, const std::optional<std::string>& iValue);
  MOXDqJsonLine& Add(const char* iName, int iValue);
  MOXDqJsonLine& Add(const char* iName, bool iValue);
  // The object, closed, and a line feed.
  std::string Text();

 private:
  rapidjson::StringBuffer mBuffer;
  rapidjson::Writer<rapidjson::StringBuffer> mWriter{mBuffer};
};
