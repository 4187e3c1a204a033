#pragma once
// A scratch folder of a test: made when the object is (below the system's temporary folder unless
// told where), removed with its contents when it goes. Movable, so that a helper can make its folder
// when it first needs one.
#include <filesystem>
#include <string_view>

class MOXTestScratch {
 public:
  // An empty object: no folder (Path() is empty).
  MOXTestScratch() noexcept = default;
  // A new folder named iPrefix-XXXXXX; Path() is empty when it could not be made (the caller says so).
  explicit MOXTestScratch(std::string_view iPrefix);
  // The same below iParent.
  MOXTestScratch(std::string_view iPrefix, const std::filesystem::path& iParent);
  ~MOXTestScratch();
  MOXTestScratch(MOXTestScratch&& ioOther) noexcept;
  MOXTestScratch& operator=(MOXTestScratch&& ioOther) noexcept;

  const std::filesystem::path& Path() const noexcept { return mPath; }

 private:
  void Remove() noexcept;

  std::filesystem::path mPath;
};
