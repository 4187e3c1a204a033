#include "MOXDqOutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <streambuf>
#include <system_error>
#include <vector>

#include "MOXDqFailure.h"
#include "MOXTextEscape.h"

namespace fs = std::filesystem;

namespace {

std::string CannotWrite(const fs::path& iPath, const std::string& iWhy) {
  return "cannot write " + MOXTextEscape::ForTerminal(iPath.string()) + ": " + iWhy;
}

// The temporary file of the one output a command writes, removed when a signal ends the command.
// The handler does only what a handler may: unlink a name kept ready, then die of the same signal.
namespace Interruption {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
char gTemporary[PATH_MAX + 1];
volatile sig_atomic_t gArmed = 0;
struct sigaction gEarlier[std::size(kSignals)];
struct sigaction gEarlierSizeLimit;

void Handler(int iSignal) {
  if (gArmed) unlink(gTemporary);
  signal(iSignal, SIG_DFL);
  raise(iSignal);
}

// iTemporary empty: only a size limit is guarded against (a write over it fails with EFBIG, which is
// reported, instead of killing the command with SIGXFSZ).
// True when the signals that end a command now remove iTemporary.
bool Arm(const fs::path& iTemporary) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &gEarlierSizeLimit);
  if (iTemporary.empty() || iTemporary.native().size() > PATH_MAX) return false;
  std::memcpy(gTemporary, iTemporary.c_str(), iTemporary.native().size() + 1);
  gArmed = 1;
  struct sigaction remove {};
  remove.sa_handler = &Handler;
  sigemptyset(&remove.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &remove, &gEarlier[i]);
  return true;
}

// The temporary file is gone (renamed or removed): a signal must not remove that name any more.
void Forget() { gArmed = 0; }

void Disarm(bool iHadTemporary) {
  gArmed = 0;
  if (iHadTemporary)
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gEarlier[i], nullptr);
  sigaction(SIGXFSZ, &gEarlierSizeLimit, nullptr);
}

}  // namespace Interruption

// The mode a new file gets: what the process's umask leaves of 0666.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// Writes through to a descriptor in large blocks and keeps the first error the system gave.
class MOXDqOutputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int iDescriptor) : mDescriptor(iDescriptor), mBlock(std::size_t{1} << 16) {
    setp(mBlock.data(), mBlock.data() + mBlock.size());
  }
  // 0 when everything written so far reached the descriptor, else the errno of the failed write.
  int Drain() {
    WriteOut();
    return mError;
  }

 protected:
  int_type overflow(int_type iByte) override {
    if (!WriteOut()) return traits_type::eof();
    if (!traits_type::eq_int_type(iByte, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(iByte);
      pbump(1);
    }
    return traits_type::not_eof(iByte);
  }
  int sync() override { return WriteOut() ? 0 : -1; }
  // A piece of a block or more (a report's writers hand on 64 KiB at a time) goes to the descriptor
  // as it is, after what is buffered: copied into the block first, every byte of a report was copied
  // once more on its way out.
  std::streamsize xsputn(const char* iBytes, std::streamsize iCount) override {
    if (iCount < static_cast<std::streamsize>(mBlock.size())) return std::streambuf::xsputn(iBytes, iCount);
    if (!WriteOut() || !WriteAll(iBytes, iBytes + iCount)) return 0;
    return iCount;
  }

 private:
  bool WriteOut() {
    WriteAll(pbase(), pptr());
    setp(mBlock.data(), mBlock.data() + mBlock.size());
    return mError == 0;
  }
  bool WriteAll(const char* iAt, const char* iEnd) {
    while (mError == 0 && iAt < iEnd) {
      const ssize_t written = ::write(mDescriptor, iAt, static_cast<std::size_t>(iEnd - iAt));
      if (written > 0) iAt += written;
      else if (written < 0 && errno == EINTR) continue;
      else mError = written < 0 ? errno : ENOSPC;
    }
    return mError == 0;
  }

  int mDescriptor;
  std::vector<char> mBlock;
  int mError = 0;
};

MOXDqOutputFile::MOXDqOutputFile(const fs::path& iPath) : mPath(iPath), mFinal(iPath) {
  struct stat target {};
  const bool exists = ::stat(iPath.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) throw MOXDqFailure::Usage(CannotWrite(iPath, "it is a folder"));
  if (exists && !S_ISREG(target.st_mode)) {
    // A device, a FIFO, a terminal: written where it is.
    mDescriptor = ::open(iPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (mDescriptor < 0) throw MOXDqFailure::Usage(CannotWrite(iPath, std::strerror(errno)));
    Interruption::Arm({});
  } else {
    // A link to a regular file keeps naming it: the file it names is replaced.
    std::error_code error;
    if (exists && fs::is_symlink(fs::symlink_status(iPath, error))) mFinal = fs::canonical(iPath, error);
    if (error) throw MOXDqFailure::Usage(CannotWrite(iPath, error.message()));
    const fs::path folder = mFinal.has_parent_path() ? mFinal.parent_path() : fs::path(".");
    std::string name = (folder / ("." + mFinal.filename().string() + ".moxdq-XXXXXX")).string();
    mDescriptor = ::mkostemp(name.data(), O_CLOEXEC);  // O_CREAT | O_EXCL, a random name, mode 0600
    if (mDescriptor < 0) throw MOXDqFailure::Usage(CannotWrite(iPath, std::strerror(errno)));
    mTemporary = name;
    mGuarded = Interruption::Arm(mTemporary);
    const mode_t mode = exists ? (target.st_mode & 07777) : NewFileMode();
    // Root replacing another user's file keeps its owner (anyone else owns the new one).
    if (exists && geteuid() == 0) [[maybe_unused]] const int kept = ::fchown(mDescriptor, target.st_uid, target.st_gid);
    if (::fchmod(mDescriptor, mode) != 0) Fail(std::strerror(errno));
  }
  mBuffer = std::make_unique<Buffer>(mDescriptor);
  mStream = std::make_unique<std::ostream>(mBuffer.get());
}

MOXDqOutputFile::~MOXDqOutputFile() {
  if (mDescriptor >= 0) ::close(mDescriptor);
  if (!mCommitted && !mTemporary.empty()) ::unlink(mTemporary.c_str());
  Interruption::Disarm(mGuarded);
}

std::ostream& MOXDqOutputFile::Stream() { return *mStream; }

void MOXDqOutputFile::Fail(const std::string& iWhy) {
  if (mDescriptor >= 0) ::close(mDescriptor);
  mDescriptor = -1;
  if (!mTemporary.empty()) ::unlink(mTemporary.c_str());
  Interruption::Disarm(mGuarded);
  mGuarded = false;
  mTemporary.clear();
  throw MOXDqFailure::Operation(CannotWrite(mPath, iWhy));
}

void MOXDqOutputFile::Commit() {
  if (const int error = mBuffer->Drain()) Fail(std::strerror(error));
  if (mTemporary.empty()) {
    // A device or a FIFO: what it takes is written; a sync means nothing to most of them.
    if (::fsync(mDescriptor) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) Fail(std::strerror(errno));
  } else {
    if (::fsync(mDescriptor) != 0) Fail(std::strerror(errno));
    if (::rename(mTemporary.c_str(), mFinal.c_str()) != 0) Fail(std::strerror(errno));
    Interruption::Forget();
  }
  mCommitted = true;
  ::close(mDescriptor);  // synced: closing has nothing left to report
  mDescriptor = -1;
}
