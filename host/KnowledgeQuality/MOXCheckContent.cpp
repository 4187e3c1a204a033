#include "MOXCheckContent.h"
#include "MOXResultContentText.h"

namespace MOXCheckContent {

int StatusCode(std::string_view iStatus) noexcept {
  if (iStatus == MOXResultContentText::kFailed) return kFailed;
  if (iStatus == MOXResultContentText::kPassed) return kPassed;
  return kOther;
}

}  // namespace MOXCheckContent
