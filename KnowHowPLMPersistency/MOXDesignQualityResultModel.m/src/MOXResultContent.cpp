#include "MOXResultContent.h"
#include <cstring>
#include <utility>
#include "MOXOmxJson.h"
#include "MOXResultContentText.h"

namespace {

bool HoldsRemovedByte(std::string_view iText) noexcept {
  return std::memchr(iText.data(), MOXResultContentText::kRemovedByte, iText.size()) != nullptr;
}

}  // namespace

// The copy has just been made, so the search for the removed byte reads it from the cache.
MOXResultContent::MOXResultContent(const MOXUnicodeString& iText) {
  MOXOmxJsonObject::KeepForLoading(mOwn, iText);
  mHasRemovedByte = HoldsRemovedByte(mOwn.View());
}

MOXResultContent::MOXResultContent(std::shared_ptr<const std::string> iAnswer, std::string_view iPiece)
    : mAnswer(std::move(iAnswer)), mPiece(iPiece), mHasRemovedByte(HoldsRemovedByte(iPiece)) {}

bool MOXResultContent::HasRoomAfter() const noexcept {
  if (!mAnswer) return MOXOmxJsonObject::HasRoomForLoading(mOwn);
  const char* const answerEnd = mAnswer->data() + mAnswer->size();
  return static_cast<std::size_t>(answerEnd - (mPiece.data() + mPiece.size())) >= MOXOmxJsonObject::kRoomAfterText;
}

void MOXResultContent::Own() {
  if (mAnswer) *this = MOXResultContent(MOXUnicodeString(mPiece));
}
