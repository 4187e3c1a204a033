#pragma once
// Where a text format gathers its bytes: appended to one buffer that goes out to the stream in
// pieces of about 64 KiB. A stream insertion for each small piece of a line cost more than the
// pieces themselves; a number is written with to_chars, not through printf.
#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

class MOXDqReportOutput {
 public:
  // Null: the bytes stay in Text().
  explicit MOXDqReportOutput(std::ostream* oOut = nullptr) : mOut(oOut) {
    if (mOut) mText.reserve(kPiece + kPiece / 4);
  }
  MOXDqReportOutput(const MOXDqReportOutput&) = delete;
  MOXDqReportOutput& operator=(const MOXDqReportOutput&) = delete;
  ~MOXDqReportOutput() { Flush(); }

  MOXDqReportOutput& operator<<(std::string_view iRaw) {
    mText.append(iRaw);
    if (mText.size() >= kPiece) Flush();
    return *this;
  }
  MOXDqReportOutput& operator<<(char iByte) {
    mText += iByte;
    return *this;
  }
  // An integer in decimal.
  MOXDqReportOutput& Integer(long long iValue) {
    char digits[24];
    return *this << std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, iValue).ptr - digits));
  }
  // iValue with iDecimals digits after the point, as printf's "%.Nf" writes it.
  MOXDqReportOutput& Fixed(double iValue, int iDecimals) {
    char digits[352];  // the longest double with its decimals
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, iValue, std::chars_format::fixed, iDecimals);
    if (end.ec != std::errc()) return *this;
    return *this << std::string_view(digits, static_cast<std::size_t>(end.ptr - digits));
  }

  // The buffer to append to directly; Flush when it grows large.
  std::string& Text() noexcept { return mText; }
  void Flush() {
    if (!mOut || mText.empty()) return;
    mOut->write(mText.data(), static_cast<std::streamsize>(mText.size()));
    mText.clear();
  }
  // Bytes laid apart, on after what was written so far: straight to the stream.
  void Hand(std::string_view iLaid) {
    if (!mOut) {
      mText.append(iLaid);
      return;
    }
    Flush();
    mOut->write(iLaid.data(), static_cast<std::streamsize>(iLaid.size()));
  }
  void FlushIfLarge() {
    if (mText.size() >= kPiece) Flush();
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream* mOut;
  std::string mText;
};
