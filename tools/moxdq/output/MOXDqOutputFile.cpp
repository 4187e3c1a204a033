#include "MOXDqOutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "MOXDqEscape.h"
#include "MOXDqFailure.h"

namespace fs = std::filesystem;

MOXDqOutputFile::MOXDqOutputFile(const fs::path& iPath) : mPath(iPath) {
  std::error_code error;
  if (fs::is_directory(iPath, error))
    throw MOXDqFailure::Usage("cannot write " + MOXDqEscape::ForTerminal(iPath.string()) + ": it is a folder");
  mPartial = iPath;
  mPartial += ".partial-" + std::to_string(getpid());
  mStream.open(mPartial, std::ios::binary | std::ios::trunc);
  if (!mStream)
    throw MOXDqFailure::Usage("cannot write " + MOXDqEscape::ForTerminal(iPath.string()) + ": " + std::strerror(errno));
}

MOXDqOutputFile::~MOXDqOutputFile() {
  if (mCommitted) return;
  mStream.close();
  std::error_code error;
  fs::remove(mPartial, error);
}

void MOXDqOutputFile::Commit() {
  mStream.flush();
  const bool written = static_cast<bool>(mStream);
  mStream.close();
  std::error_code error;
  if (!written || mStream.fail()) {
    fs::remove(mPartial, error);
    throw MOXDqFailure::Operation("cannot write " + MOXDqEscape::ForTerminal(mPath.string()) + ": the disk refused it");
  }
  fs::rename(mPartial, mPath, error);
  if (error) {
    const std::string why = error.message();
    fs::remove(mPartial, error);
    throw MOXDqFailure::Operation("cannot write " + MOXDqEscape::ForTerminal(mPath.string()) + ": " + why);
  }
  mCommitted = true;
}
