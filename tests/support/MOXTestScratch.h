#pragma once
// A scratch folder of a test: made below the system's temporary folder when the object is, removed
// with its contents when it goes. Movable, so that a helper can make its folder when it first needs
// one.
#include <filesystem>
#include <string_view>

class MOXTestScratch {
 public:
  // An empty object: no folder (Path() is empty).
  MOXTestScratch() noexcept = default;
  // A new folder named iPrefix-XXXXXX; Path() is empty when it could not be made (the caller says so).
  explicit MOXTestScratch(std::string_view iPrefix);
  ~MOXTestScratch();
  MOXTestScratch(MOXTestScratch&& ioOther) noexcept;
  MOXTestScratch& operator=(MOXTestScratch&& ioOther) noexcept;

  const std::filesystem::path& Path() const noexcept { return mPath; }

 private:
  void Remove() noexcept;

  std::filesystem::path mPath;
};
