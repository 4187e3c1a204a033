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
// The part of a text that needs no escape is copied at once, not a byte at a time (a content in a
// create's body is most of it); the writer has reserved the room for the whole text.
template <>
inline bool Writer<MOXJsonTextBuffer>::ScanWriteUnescapedString(StringStream& ioText, size_t iLength) {
  const char* const end = ioText.head_ + iLength;
  const char* const stop = MOXJsonUnescapedRunEnd(ioText.src_, end);
  const std::size_t count = static_cast<std::size_t>(stop - ioText.src_);
  std::memcpy(os_->PushUnsafe(count), ioText.src_, count);
  ioText.src_ = stop;
  return stop < end;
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
