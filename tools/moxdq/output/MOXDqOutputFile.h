#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// A file that a command writes its output to.
//
// A regular file (or a name not there yet) is written to a temporary file of a random name in the
// same folder, created exclusively with the mode of the file it replaces, synced and then renamed onto
// the name: a failed or interrupted command leaves no half-written report and an earlier report stays
// as it was. The temporary file is removed on every failure, and on SIGINT, SIGTERM and SIGHUP.
// Anything else (a device, a FIFO, a terminal) is written to directly, as a shell's redirection does:
// renaming onto it would replace the node.
class MOXDqOutputFile {
 public:
  // Opens the file; a folder, or a file or folder that cannot be written, is a usage failure.
  explicit MOXDqOutputFile(const std::filesystem::path& iPath);
  ~MOXDqOutputFile();
  MOXDqOutputFile(const MOXDqOutputFile&) = delete;
  MOXDqOutputFile& operator=(const MOXDqOutputFile&) = delete;

  std::ostream& Stream();
  // Writes out what is buffered, syncs it and, for a regular file, moves it to its name; an operation
  // failure saying what the system said when a write, the sync or the move failed.
  void Commit();

  const std::filesystem::path& Path() const noexcept { return mPath; }

 private:
  class Buffer;
  void Fail(const std::string& iWhy);

  std::filesystem::path mPath;
  std::filesystem::path mFinal;      // where a regular file ends up: mPath, or the file a link names
  std::filesystem::path mTemporary;  // empty when written directly
  int mDescriptor = -1;
  std::unique_ptr<Buffer> mBuffer;
  std::unique_ptr<std::ostream> mStream;
  bool mGuarded = false;  // the signals that end a command remove mTemporary
  bool mCommitted = false;
};
