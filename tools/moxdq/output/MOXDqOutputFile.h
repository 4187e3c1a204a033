#pragma once
#include <filesystem>
#include <fstream>
#include <string>

// A file that a command writes its output to: written beside its final name and moved there only
// once complete, so that a failed or interrupted command leaves no half-written report (and an
// earlier report of that name stays as it was).
class MOXDqOutputFile {
 public:
  // Opens the file beside iPath; a folder that cannot be written is a usage failure.
  explicit MOXDqOutputFile(const std::filesystem::path& iPath);
  ~MOXDqOutputFile();
  MOXDqOutputFile(const MOXDqOutputFile&) = delete;
  MOXDqOutputFile& operator=(const MOXDqOutputFile&) = delete;

  std::ostream& Stream() { return mStream; }
  // Flushes, checks that everything reached the disk and moves the file to its name; an operation
  // failure when the disk refused.
  void Commit();

  const std::filesystem::path& Path() const noexcept { return mPath; }

 private:
  std::filesystem::path mPath;
  std::filesystem::path mPartial;
  std::ofstream mStream;
  bool mCommitted = false;
};
