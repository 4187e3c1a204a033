#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include "MOXHostExport.h"

// The text type of every value. UTF-8 inside; the 8-bit form (ConvertToChar) is that UTF-8 text, so
// construction from it gives the same string back. Positions and lengths are counted in characters
// (Unicode code points).
class MOXHOST_API MOXUnicodeString {
 public:
  MOXUnicodeString() = default;
  MOXUnicodeString(const char* iText);  // null gives the empty string
  MOXUnicodeString(const char* iText, std::size_t iBytes);
  explicit MOXUnicodeString(std::string iUTF8) noexcept : mText(std::move(iUTF8)) {}
  explicit MOXUnicodeString(std::string_view iUTF8) : mText(iUTF8) {}
  MOXUnicodeString(const MOXUnicodeString& iOther) = default;
  MOXUnicodeString(MOXUnicodeString&&) noexcept = default;
  MOXUnicodeString& operator=(const MOXUnicodeString& iOther) = default;
  MOXUnicodeString& operator=(MOXUnicodeString&&) noexcept = default;
  MOXUnicodeString& operator=(const char* iText);

  // The string decoded from that many UTF-8 bytes; every invalid sequence becomes U+FFFD.
  MOXUnicodeString& BuildFromUTF8(const char* iBytes, std::size_t iLength);
  // The same decoding of bytes handed over: valid UTF-8 is adopted without a copy.
  MOXUnicodeString& BuildFromUTF8(std::string&& iBytes);
  // The same decoding of a view; the string's storage is reused when it is large enough.
  MOXUnicodeString& Assign(std::string_view iBytes);
  // Bytes known to be valid UTF-8 (a parsed JSON document's text: its parser refuses any other),
  // copied as they are, with the storage reused as Assign does.
  MOXUnicodeString& AssignValid(std::string_view iUTF8) {
    mText.assign(iUTF8);
    return *this;
  }
  void Clear() noexcept { mText.clear(); }
  // A copy of iText with room for iSpareBytes more after it, which read as zeros (for readers that
  // look a little past the end, such as a parser).
  MOXUnicodeString& AssignWithSpare(const MOXUnicodeString& iText, std::size_t iSpareBytes);
  // The bytes handed over; the string is left empty.
  std::string TakeUTF8() noexcept { return std::move(mText); }

  const char* ConvertToChar() const noexcept { return mText.c_str(); }
  const char* CastToCharPtr() const noexcept { return mText.c_str(); }
  operator const char*() const noexcept { return mText.c_str(); }

  // The UTF-8 bytes, for host code that needs no copy.
  const std::string& UTF8() const noexcept { return mText; }
  std::string_view View() const noexcept { return mText; }
  std::size_t GetLengthInBytes() const noexcept { return mText.size(); }

  bool IsEmpty() const noexcept { return mText.empty(); }
  int GetLengthInChar() const noexcept;

  // Character position of the first occurrence at or after iStart, -1 when none. An empty text is
  // found at iStart when iStart is within the string.
  int FindPosition(const MOXUnicodeString& iText, int iStart = 0) const;
  // The same search; mode 1 (the only one the library uses) is case-sensitive, other modes too.
  int SearchSubString(const MOXUnicodeString& iText, int iStart = 0, int iMode = 1) const;
  // Every occurrence of iWhat replaced by iWith; an empty iWhat changes nothing. Returns the count.
  int ReplaceAll(const MOXUnicodeString& iWhat, const MOXUnicodeString& iWith);
  // Nonzero when the whole text (blanks around it allowed) is a decimal integer that fits in an int;
  // the number is then in oValue, which is left untouched otherwise. Only "%d" is understood.
  int ConvertToNum(int* oValue, const char* iFormat = "%d") const;
  // The same reading of bytes that need no string of their own: as ConvertToNum of the string that
  // Assign(iBytes) would give (decoding never makes or removes an ASCII byte, so it reads the same).
  static bool ReadInteger(std::string_view iBytes, int& oValue) noexcept;
  // Whether Assign(iBytes) would give this very string, without making it.
  bool IsDecodedFrom(std::string_view iBytes) const;
  // The characters [iStart, iStart + iCount) as a new string.
  MOXUnicodeString SubString(int iStart, int iCount) const;

  MOXUnicodeString& operator+=(const MOXUnicodeString& iOther) {
    mText += iOther.mText;
    return *this;
  }
  MOXUnicodeString& operator+=(const char* iText) {
    if (iText) mText += iText;
    return *this;
  }

  friend bool operator==(const MOXUnicodeString& a, const MOXUnicodeString& b) noexcept { return a.mText == b.mText; }
  friend bool operator==(const MOXUnicodeString& a, const char* b) noexcept { return a.mText == (b ? b : ""); }
  friend bool operator<(const MOXUnicodeString& a, const MOXUnicodeString& b) noexcept { return a.mText < b.mText; }

 private:
  std::string mText;
};

MOXHOST_API MOXUnicodeString operator+(const MOXUnicodeString& a, const MOXUnicodeString& b);
MOXHOST_API MOXUnicodeString operator+(const MOXUnicodeString& a, const char* b);
MOXHOST_API MOXUnicodeString operator+(const char* a, const MOXUnicodeString& b);
MOXHOST_API MOXUnicodeString operator+(MOXUnicodeString&& a, const MOXUnicodeString& b);
MOXHOST_API MOXUnicodeString operator+(MOXUnicodeString&& a, const char* b);

template <>
struct std::hash<MOXUnicodeString> {
  std::size_t operator()(const MOXUnicodeString& s) const noexcept { return std::hash<std::string_view>{}(s.View()); }
};
