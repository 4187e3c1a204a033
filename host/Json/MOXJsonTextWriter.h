#pragma once
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "MOXJsonUnescapedRun.h"
#include "MOXUnicodeString.h"

// RapidJSON's plain allocator holds no state: one serves every buffer and writer, where each would
// otherwise allocate its own before its first byte.
inline rapidjson::CrtAllocator& MOXJsonTextAllocator() noexcept {
  static rapidjson::CrtAllocator allocator;
  return allocator;
}

// RapidJSON's string buffer as a type of its own, so that the hooks below serve this writer alone.
struct MOXJsonTextBuffer : rapidjson::StringBuffer {
  MOXJsonTextBuffer() : rapidjson::StringBuffer(&MOXJsonTextAllocator()) {}
};

// RapidJSON finds these by the stream's type: room reserved once per token, bytes written unchecked.
inline void PutReserve(MOXJsonTextBuffer& ioBuffer, std::size_t iCount) { ioBuffer.Reserve(iCount); }
inline void PutUnsafe(MOXJsonTextBuffer& ioBuffer, char iByte) { ioBuffer.PutUnsafe(iByte); }

namespace rapidjson {
// A string is escaped a word at a time where it needs no escape, and a byte at a time only in the
// words that hold one: the same bytes as RapidJSON's own, fewer steps (MOXJsonWriteEscaped).
template <>
inline bool Writer<MOXJsonTextBuffer>::WriteString(const Ch* iText, SizeType iLength) {
  const std::size_t room = 2 + std::size_t{iLength} * 6 + 8;
  char* const start = os_->Push(room);
  char* out = start;
  *out++ = '"';
  out = MOXJsonWriteEscaped(iText, iText + iLength, out);
  *out++ = '"';
  os_->Pop(room - static_cast<std::size_t>(out - start));
  return true;
}
}  // namespace rapidjson

// Compact JSON text for the JSON classes. Every string is escaped; bytes that are not UTF-8 are
// written as U+FFFD so that the text always reads back.
class MOXJsonTextWriter {
 public:
  // Room for iBytes more of text, taken at once instead of in the buffer's steps of growth.
  void Reserve(std::size_t iBytes) { mBuffer.Reserve(iBytes); }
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

  MOXJsonTextBuffer mBuffer;
  rapidjson::Writer<MOXJsonTextBuffer> mWriter{mBuffer, &MOXJsonTextAllocator()};
};
