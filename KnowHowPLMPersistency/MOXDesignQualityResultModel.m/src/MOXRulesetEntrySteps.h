#pragma once
#include <cstddef>
#include <string_view>

// The steps of a ruleset entry name such as "G/R1/R2", in the order in which a regex iterator over
// "([^/]*)" yields its matches: the name is cut at every "/", an empty field gives one empty step, a
// non-empty field gives itself and then one empty step. Written by hand because a regex costs far
// too much on the per-entry path. The steps refer to the name's bytes: keep the name alive.
class MOXRulesetEntrySteps {
 public:
  explicit MOXRulesetEntrySteps(std::string_view iName) noexcept : mName(iName) {}

  // The next step into oStep; false once every step has been given.
  bool Next(std::string_view& oStep) noexcept {
    if (mDone) return false;
    if (mFieldEnd != std::string_view::npos) {
      // The empty step that follows a non-empty field.
      oStep = mName.substr(mFieldEnd, 0);
      EndField(mFieldEnd);
      mFieldEnd = std::string_view::npos;
      return true;
    }
    std::size_t end = mName.find('/', mStart);
    if (end == std::string_view::npos) end = mName.size();
    oStep = mName.substr(mStart, end - mStart);
    if (end > mStart)
      mFieldEnd = end;
    else
      EndField(end);
    return true;
  }

 private:
  void EndField(std::size_t iEnd) noexcept {
    if (iEnd == mName.size())
      mDone = true;
    else
      mStart = iEnd + 1;
  }

  std::string_view mName;
  std::size_t mStart = 0;                            // first byte of the current field
  std::size_t mFieldEnd = std::string_view::npos;    // set while a non-empty field's empty step is due
  bool mDone = false;
};
