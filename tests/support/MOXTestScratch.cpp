/*
 * Ownership of a scratch folder rests on mPath alone: a non-empty path is a folder to delete, and
 * a move empties the source so that only one object deletes it.
 */
#include "MOXTestScratch.h"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <utility>

MOXTestScratch::MOXTestScratch(std::string_view iPrefix) : MOXTestScratch(iPrefix, std::filesystem::temp_directory_path()) {}

MOXTestScratch::MOXTestScratch(std::string_view iPrefix, const std::filesystem::path& iParent) {
  std::string pattern = (iParent / (std::string(iPrefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data())) mPath = std::move(pattern);
}

MOXTestScratch::~MOXTestScratch() { Remove(); }

MOXTestScratch::MOXTestScratch(MOXTestScratch&& ioOther) noexcept : mPath(std::exchange(ioOther.mPath, {})) {}

MOXTestScratch& MOXTestScratch::operator=(MOXTestScratch&& ioOther) noexcept {
  // Moving onto itself would otherwise delete the folder still in use.
  if (this != &ioOther) {
    Remove();
    mPath = std::exchange(ioOther.mPath, {});
  }
  return *this;
}

void MOXTestScratch::Remove() noexcept {
  if (mPath.empty()) return;
  // With an error code, a failed deletion is not thrown out of this noexcept function.
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
  mPath.clear();
}
