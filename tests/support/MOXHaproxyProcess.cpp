/*
 * Puts haproxy in front of the given instances: it rewrites the shipped configuration for a
 * loopback port, lets the program check the result, starts it and tries to connect until that
 * works. The scratch folder and certificate are made once and reused by later starts, while each
 * attempt picks a port and writes the configuration again. mChild is set from a successful launch
 * until Stop, and Start returns at once while it is set.
 */
#include "MOXHaproxyProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MOXScriptedHttpServer.h"
#include "MOXSelfSignedCertificate.h"

namespace {

// Applies to one attempt, so Start can wait about three times as long before it gives up.
constexpr std::chrono::seconds kListening{10};
constexpr std::chrono::seconds kStop{10};
constexpr int kPortAttempts = 3;  // a free port taken by another program in between: try another

// Splits at whitespace and drops the indentation; a blank line gives no words, hence the checks
// for empty below.
std::vector<std::string> Words(const std::string& iLine) {
  std::istringstream in(iLine);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Puts a space before each word, so the result can be appended directly: "server a host:80 check"
// from word 3 gives " check". Past the last word it is empty.
std::string Joined(const std::vector<std::string>& iWords, std::size_t iFrom) {
  std::string line;
  for (std::size_t i = iFrom; i < iWords.size(); ++i) line += " " + iWords[i];
  return line;
}

// Tests for a plain TCP connection only; no TLS handshake takes place.
bool Accepts(int iPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// A file that cannot be read gives an empty string, which StartOnce and Ended both rely on.
std::string Text(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A child that has ended but was not waited for yet is a zombie.
bool Ended(pid_t iPid) {
  // The text looks like "42 (haproxy) Z 1 ...". The name may itself contain parentheses, so the
  // last one marks where the state follows. No such file means that the process is gone.
  const std::string stat = Text("/proc/" + std::to_string(iPid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
}


}  // namespace

std::string MOXHaproxyConfiguration(const std::string& iShipped, int iPort, const std::string& iPemFile,
                                    const std::vector<std::string>& iInstances) {
  std::istringstream in(iShipped);
  std::string out;
  bool serversWritten = false;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words = Words(line);
    // Rewritten lines keep their indentation, but runs of blanks between their words shrink to one
    // space. Other lines are copied as they are.
    const std::string indent = line.substr(0, line.find_first_not_of(" \t"));
    if (!words.empty() && words[0] == "bind" && words.size() >= 2) {
      words[1] = "127.0.0.1:" + std::to_string(iPort);
      // Stops one word early, because a "crt" at the end of the line has no file name after it to
      // replace.
      for (std::size_t i = 2; i + 1 < words.size(); ++i)
        if (words[i] == "crt") words[i + 1] = iPemFile;
      out += indent + "bind" + Joined(words, 1) + "\n";
    } else if (!words.empty() && words[0] == "server" && words.size() >= 3) {
      // The first server line is replaced by the whole list and later ones are dropped. With two
      // instances, "server a host:80 check" becomes "server instance1 ... check" and "server
      // instance2 ... check".
      if (serversWritten) continue;
      serversWritten = true;
      for (std::size_t i = 0; i < iInstances.size(); ++i)
        out += indent + "server instance" + std::to_string(i + 1) + " " + iInstances[i] + Joined(words, 3) + "\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

std::string MOXHaproxyProcess::ShippedConfiguration() {
  const char* source = std::getenv("MOX_SOURCE_DIR");
  return std::string(source && *source ? source : MOX_SOURCE_DIR) + "/deploy/haproxy/moxdq-authoring.cfg";
}

MOXHaproxyProcess::MOXHaproxyProcess(std::vector<std::string> iInstances, std::vector<int> iProcessors)
    : mInstances(std::move(iInstances)), mProcessors(std::move(iProcessors)) {}

// The child is stopped before the members go, so haproxy has ended by the time its folder is
// removed.
MOXHaproxyProcess::~MOXHaproxyProcess() { Stop(); }

bool MOXHaproxyProcess::Start(std::string& oError) {
  if (mChild) return true;
  if (mFolder.Path().empty()) {
    mFolder = MOXTestScratch("moxdq-haproxy");
    if (mFolder.Path().empty()) {
      oError = "cannot make a folder for haproxy";
      return false;
    }
    MOXSelfSignedCertificate made;
    if (!MOXMakeSelfSignedCertificate(mFolder.Path().string(), made, oError)) return false;
    mCertificateFile = made.certificateFile;
    // HAProxy reads the chain and its key from one file.
    std::ofstream(mFolder.Path() / "haproxy.pem") << Text(made.certificateFile) << Text(made.keyFile);
  }
  // Any failure leads to another attempt, not just a taken port; oError keeps the reason of the
  // last one.
  for (int attempt = 0; attempt < kPortAttempts; ++attempt)
    if (StartOnce(oError)) return true;
  return false;
}

bool MOXHaproxyProcess::StartOnce(std::string& oError) {
  const std::string shipped = ShippedConfiguration();
  const std::string text = Text(shipped);
  if (text.empty()) {
    oError = "cannot read " + shipped;
    return false;
  }
  // The port can differ from one start to the next, so Url() has to be asked for again after each
  // Start.
  mPort = MOXScriptedHttpServer::UnusedPort();
  const std::string configuration = (mFolder.Path() / "haproxy.cfg").string();
  // The temporary stream closes at the end of the statement, so the file is complete before
  // haproxy reads it.
  std::ofstream(configuration) << MOXHaproxyConfiguration(text, mPort, (mFolder.Path() / "haproxy.pem").string(),
                                                          mInstances);
  try {
    // Runs to its end first, so that a rejected configuration comes back as text in oError. A
    // haproxy that is not on PATH shows up here too, normally as exit status 127.
    const MOXChildRun checked =
        MOXChildProcess("haproxy", {"-c", "-q", "-f", configuration}).Input(MOXChildProcess::Stream::Null).Run();
    if (checked.exitCode != 0) {
      oError = "haproxy -c exited " + std::to_string(checked.exitCode) + " on " + configuration + ": " +
               checked.out + checked.err;
      return false;
    }
    // In the foreground, quiet; what it alerts goes to the test's standard error.
    mChild = std::make_unique<MOXRunningChild>(MOXChildProcess("haproxy", {"-db", "-q", "-f", configuration})
                                                   .RunOn(mProcessors)
                                                   .Input(MOXChildProcess::Stream::Null)
                                                   .Output(MOXChildProcess::Stream::Null)
                                                   .Error(MOXChildProcess::Stream::Inherit)
                                                   .Start());
  } catch (const std::exception& iError) {
    // The throw came before the assignment to mChild, so there is no child to stop.
    oError = iError.what();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kListening;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Accepts(mPort)) return true;
    // Ended looks in /proc and does not reap the child, which leaves the exit status for Stop to
    // collect.
    if (Ended(mChild->Pid())) break;  // the port was taken after all: its alert is on standard error
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Stop also empties mChild; otherwise the next Start would take the failed child for a running
  // one.
  oError = "haproxy did not listen on 127.0.0.1:" + std::to_string(mPort);
  Stop();
  return false;
}

void MOXHaproxyProcess::Stop() {
  if (!mChild) return;
  // Returns only once the child has been reaped; one that outlasts kStop is killed.
  mChild->Stop(SIGTERM, kStop);
  mChild.reset();
}
