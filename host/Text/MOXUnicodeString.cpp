/*
 * Keeps text as UTF-8 bytes in one string, mText, while callers give and get positions and lengths
 * in characters. Each such position is turned into a byte offset by scanning from the front, so
 * its cost grows with the text. BuildFromUTF8 and Assign repair ill-formed input before storing
 * it, whereas construction or assignment from a plain pointer stores the bytes as they come.
 * Searching, replacing and number reading then work on the bytes directly.
 */
#include "MOXUnicodeString.h"

#include "MOXUtf8.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool IsContinuation(unsigned char b) noexcept { return (b & 0xC0u) == 0x80u; }

// Number of code points in bytes: every byte that does not continue a sequence starts one.
std::size_t CountChars(std::string_view iBytes) noexcept {
  std::size_t count = 0;
  for (unsigned char b : iBytes) count += IsContinuation(b) ? 0 : 1;
  return count;
}

// Byte offset of character iChar, or npos when the string has fewer characters.
std::size_t ByteOffsetOf(std::string_view iBytes, std::size_t iChar) noexcept {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < iBytes.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(iBytes[i]))) continue;
    if (chars == iChar) return i;
    ++chars;
  }
  // The position just past the last character counts as found: for "aé", three bytes, character 2
  // gives 3 and character 3 gives npos.
  return chars == iChar ? iBytes.size() : std::string_view::npos;
}

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

MOXUnicodeString::MOXUnicodeString(const char* iText) : mText(iText ? iText : "") {}

// A null iText gives an empty string whatever iBytes says.
MOXUnicodeString::MOXUnicodeString(const char* iText, std::size_t iBytes) {
  if (iText) mText.assign(iText, iBytes);
}

MOXUnicodeString& MOXUnicodeString::operator=(const char* iText) {
  mText = iText ? iText : "";
  return *this;
}

MOXUnicodeString& MOXUnicodeString::BuildFromUTF8(const char* iBytes, std::size_t iLength) {
  if (!iBytes || iLength == 0) {
    mText.clear();
    return *this;
  }
  if (MOXUtf8::IsValid(std::string_view(iBytes, iLength))) {
    mText.assign(iBytes, iLength);
    return *this;
  }
  // Decoded aside, so iBytes may point into mText. The extra half is only a first guess at growth:
  // one bad byte can become the three bytes of U+FFFD.
  std::string decoded;
  decoded.reserve(iLength + iLength / 2);
  MOXUtf8::AppendRepaired(decoded, std::string_view(iBytes, iLength));
  mText = std::move(decoded);
  return *this;
}

MOXUnicodeString& MOXUnicodeString::BuildFromUTF8(std::string&& iBytes) {
  // The bytes are taken over only when valid; otherwise iBytes stays as it was and the other
  // overload decodes from it.
  if (!MOXUtf8::IsValid(iBytes)) return BuildFromUTF8(iBytes.data(), iBytes.size());
  mText = std::move(iBytes);
  return *this;
}

MOXUnicodeString& MOXUnicodeString::Assign(std::string_view iBytes) {
  if (MOXUtf8::IsValid(iBytes)) {
    mText.assign(iBytes);
    return *this;
  }
  return BuildFromUTF8(iBytes.data(), iBytes.size());
}

// Leaves a copy of iText with iSpareBytes of capacity behind it that have already been written
// once, so a later append of that size needs no allocation. When iText is this very string, the
// clear and the copy are skipped, as clearing would lose the text.
MOXUnicodeString& MOXUnicodeString::AssignWithSpare(const MOXUnicodeString& iText, std::size_t iSpareBytes) {
  const std::size_t size = iText.mText.size();
  if (this != &iText && mText.capacity() < size + iSpareBytes) {
    mText.clear();  // nothing to keep: the reserve then copies nothing
    mText.reserve(size + iSpareBytes);
  }
  if (this != &iText) mText.assign(iText.mText);
  mText.append(iSpareBytes, '\0');  // within the capacity: nothing moves
  mText.resize(size);
  return *this;
}

int MOXUnicodeString::GetLengthInChar() const noexcept { return static_cast<int>(CountChars(mText)); }

int MOXUnicodeString::FindPosition(const MOXUnicodeString& iText, int iStart) const {
  const std::size_t startChar = iStart < 0 ? 0 : static_cast<std::size_t>(iStart);
  const std::size_t startByte = ByteOffsetOf(mText, startChar);
  if (startByte == std::string_view::npos) return -1;
  const std::size_t hit = View().find(iText.View(), startByte);
  if (hit == std::string_view::npos) return -1;
  // Only the characters between start and hit are counted: finding "b" in "éab" from character 1
  // starts at byte 2, hits byte 3 and returns 1 + 1 = 2.
  return static_cast<int>(startChar + CountChars(View().substr(startByte, hit - startByte)));
}

int MOXUnicodeString::SearchSubString(const MOXUnicodeString& iText, int iStart, int iMode) const {
  return FindPosition(iText, iStart);
}

int MOXUnicodeString::ReplaceAll(const MOXUnicodeString& iWhat, const MOXUnicodeString& iWith) {
  const std::string_view what = iWhat.View(), with = iWith.View();
  // An empty pattern matches at every position and would never move the loop below forward.
  if (what.empty()) return 0;

  if (what.size() == 1 && with.size() <= 1) {
    // One byte for at most one byte: done in place, nothing touched when there is no hit. The bytes
    // are taken first, as either text may be this very string.
    const char from = what[0];
    const bool erase = with.empty();
    const char to = erase ? '\0' : with[0];
    char* const begin = mText.data();
    char* const end = begin + mText.size();
    char* hit = static_cast<char*>(std::memchr(begin, from, mText.size()));
    if (!hit) return 0;
    if (!erase) {
      int count = 0;
      for (; hit; hit = static_cast<char*>(std::memchr(hit + 1, from, static_cast<std::size_t>(end - hit - 1)))) {
        *hit = to;
        ++count;
      }
      return count;
    }
    // Kept bytes slide down over the erased ones, and the gap left at the end is the count:
    // "banana" without 'a' becomes "bnn" and returns 3.
    char* out = hit;
    for (const char* in = hit; in != end; ++in) {
      if (*in != from) *out++ = *in;
    }
    const int count = static_cast<int>(end - out);
    mText.resize(static_cast<std::size_t>(out - begin));
    return count;
  }

  std::size_t hit = mText.find(what);
  if (hit == std::string::npos) return 0;
  // Built aside because what and with may view mText, which has to stay unchanged until the last
  // hit. Hits do not overlap and inserted text is not searched again: "aaa" with "aa" replaced by
  // "b" gives "ba" and 1.
  std::string result;
  result.reserve(mText.size());
  std::size_t from = 0;
  int count = 0;
  for (; hit != std::string::npos; hit = mText.find(what, from)) {
    result.append(mText, from, hit - from);
    result.append(with);
    from = hit + what.size();
    ++count;
  }
  result.append(mText, from, std::string::npos);
  mText = std::move(result);
  return count;
}

int MOXUnicodeString::ConvertToNum(int* oValue, const char* iFormat) const {
  // Null or exactly "%d" are the accepted formats. The result is 1 on success and 0 on failure,
  // which leaves *oValue untouched.
  if (!oValue || (iFormat && std::strcmp(iFormat, "%d") != 0)) return 0;
  return ReadInteger(mText, *oValue) ? 1 : 0;
}

bool MOXUnicodeString::ReadInteger(std::string_view iBytes, int& oValue) noexcept {
  const std::size_t n = iBytes.size();
  // The usual number: a few digits and nothing else, which always fit.
  if (n - 1 < 9) {
    // An empty text does not get here, as n - 1 wraps to a huge value. A sign or blank stops the
    // loop early and leaves the text to the general path.
    int value = 0;
    std::size_t at = 0;
    for (; at < n && iBytes[at] >= '0' && iBytes[at] <= '9'; ++at) value = value * 10 + (iBytes[at] - '0');
    if (at == n) {
      oValue = value;
      return true;
    }
  }
  std::size_t i = 0;
  while (i < n && IsBlank(iBytes[i])) ++i;
  bool negative = false;
  if (i < n && (iBytes[i] == '+' || iBytes[i] == '-')) negative = iBytes[i++] == '-';
  const std::size_t firstDigit = i;
  // Magnitude bound: INT_MAX, or one more for a negative number.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
  std::int64_t magnitude = 0;
  while (i < n && iBytes[i] >= '0' && iBytes[i] <= '9') {
    magnitude = magnitude * 10 + (iBytes[i] - '0');
    // Testing after each digit keeps magnitude far from overflowing 64 bits however long the text:
    // "2147483648" fails here, while "-2147483648" passes.
    if (magnitude > limit) return false;
    ++i;
  }
  // Refuses an empty text, blanks alone, a lone sign and a sign parted from its digits, as in "-
  // 5".
  if (i == firstDigit) return false;
  while (i < n && IsBlank(iBytes[i])) ++i;
  if (i != n) return false;
  oValue = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

bool MOXUnicodeString::IsDecodedFrom(std::string_view iBytes) const {
  // Valid bytes are taken as they are; only invalid ones need the decoding.
  if (View() == iBytes) return MOXUtf8::IsValid(iBytes);
  // Assign stores valid bytes unchanged, so valid bytes that differ from this text cannot have
  // produced it.
  if (MOXUtf8::IsValid(iBytes)) return false;
  return MOXUnicodeString().Assign(iBytes).mText == mText;
}

// A negative iStart counts as 0 without shortening iCount, and a count past the end takes the
// rest.
MOXUnicodeString MOXUnicodeString::SubString(int iStart, int iCount) const {
  if (iCount <= 0) return MOXUnicodeString();
  const std::size_t startChar = iStart < 0 ? 0 : static_cast<std::size_t>(iStart);
  const std::size_t from = ByteOffsetOf(mText, startChar);
  if (from == std::string_view::npos) return MOXUnicodeString();
  // Counted from the tail, hence from + to below: "héllo" from 1 for 2 gives from 1 and to 3, the
  // bytes of "él".
  std::size_t to = ByteOffsetOf(View().substr(from), static_cast<std::size_t>(iCount));
  to = to == std::string_view::npos ? mText.size() : from + to;
  return MOXUnicodeString(View().substr(from, to - from));
}

MOXUnicodeString operator+(const MOXUnicodeString& a, const MOXUnicodeString& b) {
  std::string text;
  text.reserve(a.GetLengthInBytes() + b.GetLengthInBytes());
  text.append(a.View()).append(b.View());
  return MOXUnicodeString(std::move(text));
}

MOXUnicodeString operator+(const MOXUnicodeString& a, const char* b) {
  MOXUnicodeString result(a);
  result += b;
  return result;
}

MOXUnicodeString operator+(const char* a, const MOXUnicodeString& b) {
  std::string text(a ? a : "");
  text.append(b.View());
  return MOXUnicodeString(std::move(text));
}

// Appends to the expiring left operand instead of copying it, so a chain of + carries one text
// along. Returning by value leaves no reference to a temporary.
MOXUnicodeString operator+(MOXUnicodeString&& a, const MOXUnicodeString& b) {
  a += b;
  return std::move(a);
}

MOXUnicodeString operator+(MOXUnicodeString&& a, const char* b) {
  a += b;
  return std::move(a);
}
