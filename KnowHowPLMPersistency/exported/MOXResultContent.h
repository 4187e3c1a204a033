#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include "MOXUnicodeString.h"

// A result's content as the result holds it: either a copy of its own, followed by the room that lets
// a reader parse it where it lies, or a piece of an answer that the results of one list share (each
// result that holds a piece keeps the answer alive). Every way of making one also finds out whether
// the text holds the byte its readers remove, so that what a reader relies on cannot be left untrue.
class MOXResultContent {
 public:
  MOXResultContent() = default;  // empty
  explicit MOXResultContent(const MOXUnicodeString& iText);
  // iPiece is valid UTF-8 and lies inside *iAnswer.
  MOXResultContent(std::shared_ptr<const std::string> iAnswer, std::string_view iPiece);

  std::string_view Text() const noexcept { return mAnswer ? mPiece : mOwn.View(); }
  // Whether the text holds a byte that its readers remove.
  bool HasRemovedByte() const noexcept { return mHasRemovedByte; }
  // Whether the text is followed by the room that a JSON load in place reads.
  bool HasRoomAfter() const noexcept;

  // The answer the text is a piece of; null for a copy of its own.
  const std::string* Answer() const noexcept { return mAnswer.get(); }
  // Whether pieces that take iUsed bytes of an answer of iAnswer bytes are worth the answer kept
  // whole: a host that keeps a result keeps its whole answer, so only when they make up half of it.
  static bool WorthSharing(std::size_t iUsed, std::size_t iAnswer) noexcept { return iUsed >= iAnswer / 2; }
  // The same text as a copy of its own, so that the answer is no longer kept.
  void Own();

 private:
  MOXUnicodeString mOwn;  // empty while the text is a piece of an answer
  std::shared_ptr<const std::string> mAnswer;
  std::string_view mPiece;
  bool mHasRemovedByte = false;
};
