// Many server processes started at the same moment on a database that does not exist yet: every
// one of them comes up (none refuses with "database is locked"), and the database is whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MOXAuthoringTestClient.h"

namespace {
constexpr int kProcesses = 16;
constexpr int kRounds = 8;
constexpr auto kPatience = std::chrono::seconds(60);

std::string ServerProgram() {
  const char* folder = std::getenv("MOX_BINARY_DIR");
  return std::string(folder && *folder ? folder : MOX_BINARY_DIR) + "/moxdq-authoring-server";
}

struct Child {
  pid_t pid = -1;
  int output = -1;     // its stdout and stderr
  std::string text;    // what it wrote so far
  bool ended = false;  // its output closed
};

// Forks every child at once, held before exec until all are forked, so that they open together.
std::vector<Child> StartTogether(const std::string& iProgram, const std::string& iDatabase) {
  int gate[2];
  if (pipe(gate) != 0) return {};
  std::vector<Child> children(kProcesses);
  for (Child& child : children) {
    int out[2];
    if (pipe(out) != 0) break;
    child.pid = fork();
    if (child.pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) < 0) {
      }
      execl(iProgram.c_str(), iProgram.c_str(), "-p", "0", "-d", iDatabase.c_str(), "-q", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    child.output = out[0];
  }
  close(gate[0]);
  close(gate[1]);  // opens the gate: every child's read ends
  return children;
}

// Reads each child's output until it says where it listens or ends, within kPatience.
void AwaitStart(std::vector<Child>& ioChildren) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (Child& child : ioChildren) {
    while (child.output >= 0 && !child.ended && child.text.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd polled{child.output, POLLIN, 0};
      if (poll(&polled, 1, 100) <= 0) continue;
      char chunk[512];
      const ssize_t n = read(child.output, chunk, sizeof chunk);
      if (n <= 0) child.ended = true;
      else child.text.append(chunk, static_cast<std::size_t>(n));
    }
  }
}

void StopAll(std::vector<Child>& ioChildren) {
  for (Child& child : ioChildren) {
    if (child.pid > 0) kill(child.pid, SIGTERM);
  }
  for (Child& child : ioChildren) {
    if (child.pid > 0) waitpid(child.pid, nullptr, 0);
    if (child.output >= 0) close(child.output);
  }
}
}  // namespace

TEST(AuthoringFirstStart, SixteenProcessesOpenANewDatabaseTogether) {
  std::string pattern = (std::filesystem::temp_directory_path() / "moxdq-first-start-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  for (int round = 0; round < kRounds; ++round) {
    const std::string database = (folder / ("round" + std::to_string(round)) / "authoring.sqlite").string();
    auto children = StartTogether(ServerProgram(), database);
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kProcesses));
    AwaitStart(children);
    std::string url;
    for (const Child& child : children) {
      EXPECT_EQ(child.text.rfind("listening on http://127.0.0.1:", 0), 0u) << "round " << round << ": " << child.text;
      if (url.empty() && child.text.rfind("listening on ", 0) == 0)
        url = child.text.substr(13, child.text.find('\n') - 13);
    }
    // They share one database: what one stores, another serves.
    if (!url.empty()) {
      MOXAuthoringTestClient client(url);
      EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
      EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 409);
    }
    StopAll(children);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
