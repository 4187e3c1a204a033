/*
 * Reads an input whole into memory under one size limit. ReadFile refuses by kind and recorded
 * size before it reads; ReadStandardInput refuses only a directory, so pipes and terminals stay
 * usable. Both end in ReadAll, which counts the bytes itself. An empty optional means success, and
 * the output text is set only then.
 */
#include "MOXDqLocalInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::string TooLarge() { return "it is larger than the " + MOXDqLocalInput::LimitText() + " that moxdq reads"; }

std::string KindOf(mode_t iMode) {
  if (S_ISDIR(iMode)) return "it is a directory";
  if (S_ISFIFO(iMode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(iMode)) return "it is a character device, not a regular file";
  if (S_ISBLK(iMode)) return "it is a block device, not a regular file";
  if (S_ISSOCK(iMode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

// Everything up to the end, but never more than the limit.
std::optional<std::string> ReadAll(int iFd, std::string& oText, std::size_t iExpected = 0) {
  std::string text;
  text.reserve(iExpected);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(iFd, buffer, sizeof buffer);
    // The signal came before any byte was read, so nothing is lost by trying again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::string(std::strerror(errno));
    if (got == 0) break;
    // Tested before the append, so the text never passes the limit; exactly kMaxBytes is still
    // accepted. A file needs this too, since it may grow after its size was taken.
    if (text.size() + static_cast<std::size_t>(got) > MOXDqLocalInput::kMaxBytes) return TooLarge();
    text.append(buffer, static_cast<std::size_t>(got));
  }
  oText = std::move(text);
  return std::nullopt;
}

}  // namespace

// 2^30 >> 30 is 1; the shift rounds down, so the limit must stay a whole number of GiB for this
// text to be exact.
std::string MOXDqLocalInput::LimitText() { return std::to_string(kMaxBytes >> 30) + " GiB"; }

std::optional<std::string> MOXDqLocalInput::ReadFile(const std::string& iPath, std::string& oText) {
  // Not blocking: opening a FIFO would otherwise wait for a writer before the check below could refuse it.
  const int fd = open(iPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  struct stat status {};
  std::optional<std::string> problem;
  if (fstat(fd, &status) != 0) problem = std::strerror(errno);
  else if (!S_ISREG(status.st_mode)) problem = KindOf(status.st_mode);
  else if (static_cast<std::uint64_t>(status.st_size) > kMaxBytes) problem = TooLarge();
  else problem = ReadAll(fd, oText, static_cast<std::size_t>(status.st_size));
  close(fd);
  return problem;
}

std::optional<std::string> MOXDqLocalInput::ReadStandardInput(std::string& oText) {
  struct stat status {};
  // A failing fstat is passed over: the read that follows reports the trouble.
  if (fstat(STDIN_FILENO, &status) == 0 && S_ISDIR(status.st_mode)) return KindOf(status.st_mode);
  return ReadAll(STDIN_FILENO, oText);
}
