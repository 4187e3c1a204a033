#pragma once
#include <string_view>
#include "MOXDesignQualityResult.h"
#include "MOXIDesignQualityResult.h"
#include "MOXOmxJson.h"
#include "MOXResult.h"
#include "MOXUnicodeString.h"

// A result's content for one call, read afresh. The library's own result objects lend the text they
// hold (writing their accessor's trace line, so that tracing changes nothing else); any other result
// is asked through its interface, as a host's own object must be.
class MOXResultContentSource {
 public:
  explicit MOXResultContentSource(const MOXIDesignQualityResult_var& iResult);
  MOXResultContentSource(const MOXResultContentSource&) = delete;  // the text may be a view of its own copy
  MOXResultContentSource& operator=(const MOXResultContentSource&) = delete;
  // What the accessor answered (1 when the text was lent).
  MOXResult Read() const noexcept { return mRead; }
  std::string_view Text() const noexcept { return mText; }
  // Whether the text holds a byte that is removed before parsing.
  bool HasRemovedByte() const noexcept { return mHasRemovedByte; }
  // Whether the text is followed by the room that lets it be parsed where it lies.
  bool HasRoomAfter() const noexcept { return mHasRoomAfter; }

 private:
  MOXUnicodeString mCopy;
  std::string_view mText;
  MOXResult mRead = MOX_S_FALSE;
  bool mHasRemovedByte = false;
  bool mHasRoomAfter = false;
};

// The library's own result behind a handle, or null. Only the exact classes count (the tie, and the
// result behind it): a host's class derived from the result may answer the accessors otherwise.
MOXDesignQualityResult* MOXOwnResult(MOXIDesignQualityResult* iResult);

// Turns a stored result content into its JSON object. Contents may be stored with their quotes
// escaped, so every backslash goes before parsing.
class MOXResultContentLoader {
 public:
  // Loads the text without its backslashes (taken out while the text is copied for the parser; a
  // text without any is parsed where it lies when it can be). MOX_E_FAIL when what remains is not
  // one JSON object.
  static MOXResult Load(const MOXResultContentSource& iSource, MOXOmxJsonObject& oContent);
};
