/*
 * Builds one JSON object in memory through a streaming writer: the constructor opens it, each Add
 * appends one name and value in call order, and Text closes it and returns the escaped line. Text
 * ends the object, so it is called once, after the last Add.
 */
#include "MOXDqJsonLine.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "MOXDqEscape.h"

// The writer holds a reference to the buffer, so the buffer is declared first and outlives it.
struct MOXDqJsonLine::State {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

MOXDqJsonLine::MOXDqJsonLine() : mState(std::make_unique<State>()) { mState->writer.StartObject(); }

MOXDqJsonLine::~MOXDqJsonLine() = default;

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, const std::string& iValue) {
  mState->writer.Key(iName);
  mState->writer.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
  return *this;
}

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, const std::optional<std::string>& iValue) {
  if (iValue) return Add(iName, *iValue);
  mState->writer.Key(iName);
  mState->writer.Null();
  return *this;
}

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, int iValue) {
  mState->writer.Key(iName);
  mState->writer.Int(iValue);
  return *this;
}

MOXDqJsonLine& MOXDqJsonLine::Add(const char* iName, bool iValue) {
  mState->writer.Key(iName);
  mState->writer.Bool(iValue);
  return *this;
}

std::string MOXDqJsonLine::Text() {
  mState->writer.EndObject();
  return MOXDqEscape::ForJsonOutput(std::string_view(mState->buffer.GetString(), mState->buffer.GetSize())) + "\n";
}
