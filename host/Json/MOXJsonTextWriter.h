#pragma once
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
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
  // Strings are escaped this many bytes at a time, each slice into room for its worst case.
  static constexpr std::size_t kSlice = 256;
  static constexpr std::size_t RoomFor(std::size_t iBytes) noexcept { return iBytes * 6 + 8; }
};

// RapidJSON finds these by the stream's type: room reserved once per token, bytes written unchecked.
inline void PutReserve(MOXJsonTextBuffer& ioBuffer, std::size_t iCount) { ioBuffer.Reserve(iCount); }
inline void PutUnsafe(MOXJsonTextBuffer& ioBuffer, char iByte) { ioBuffer.PutUnsafe(iByte); }

namespace rapidjson {
// A string is escaped a word at a time where it needs no escape, and a byte at a time only in the
// words that hold one: the same bytes as RapidJSON's own, fewer steps (MOXJsonWriteEscaped). Room is
// taken for one slice at a time, not six times the whole string at once (a content's body grew its
// buffer to that and copied what it held).
template <>
inline bool Writer<MOXJsonTextBuffer>::WriteString(const Ch* iText, SizeType iLength) {
  os_->Put('"');
  for (const char *at = iText, *end = iText + iLength; at < end;) {
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(end - at), MOXJsonTextBuffer::kSlice);
    const std::size_t room = MOXJsonTextBuffer::RoomFor(take);
    char* const start = os_->Push(room);
    const char* const stop = MOXJsonWriteEscaped(at, at + take, start);
    os_->Pop(room - static_cast<std::size_t>(stop - start));
    at += take;
  }
  os_->Put('"');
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
