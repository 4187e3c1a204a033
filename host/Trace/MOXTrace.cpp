/*
 * Carries trace lines from any thread to stderr and to the captures listening on a channel. Trace
 * and capture objects hold a pointer to a state shared by channel name, which the registry creates
 * on first request. An atomic flag in that state lets a switched-off channel return before any
 * lock; past it, the channel's mutex guards the switches, the capture list and the captured lines.
 * The registry's mutex is released before a channel's is taken, so the two are not held together
 * by a caller.
 */
#include "MOXTrace.h"
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>

struct MOXTraceCapture::Buffer {
  std::vector<std::string> lines;
};

// One per channel name, made on first use and never freed, so that every MOXTrace and capture of
// that name shares it.
struct MOXTraceChannelState {
  explicit MOXTraceChannelState(std::string iName, bool iOnByEnvironment)
      : name(std::move(iName)), onByEnvironment(iOnByEnvironment) {
    Update();
  }

  // Caller holds mutex.
  void Update() {
    // Either source is enough, so SetEnabled with false does not silence a channel that MOX_TRACE
    // switched on.
    writesToStderr = onByEnvironment || enabled;
    // Relaxed order suffices because Put looks at the guarded fields again under the mutex; a
    // stale flag can only miss a line or cost a needless call.
    active.store(writesToStderr || !captures.empty(), std::memory_order_relaxed);
  }

  void Put(const char* iText) {
    std::lock_guard lock(mutex);
    if (writesToStderr) WriteLine(iText);
    for (MOXTraceCapture::Buffer* capture : captures) capture->lines.emplace_back(iText);
  }

  // One write per line, so that lines of other processes sharing stderr stay whole too.
  static void WriteLine(const char* iText) {
    std::string line(iText);
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      const ssize_t written = ::write(STDERR_FILENO, data, left);
      if (written < 0 && errno == EINTR) continue;
      // The rest of the line is dropped on failure, and the caller is not told.
      if (written <= 0) return;
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }

  const std::string name;
  const bool onByEnvironment;
  std::atomic<bool> active{false};
  std::mutex mutex;
  bool enabled = false;
  bool writesToStderr = false;
  std::vector<MOXTraceCapture::Buffer*> captures;
};

namespace {

// MOX_TRACE, read once: channel names separated by commas, or "all".
struct TraceSwitch {
  bool all = false;
  std::set<std::string, std::less<>> names;

  TraceSwitch() {
    const char* value = std::getenv("MOX_TRACE");
    const std::string text = value ? value : "";
    std::size_t begin = 0;
    // With "a,b", begin goes 0, 2, 4 and stops, as 4 exceeds the size 3.
    while (begin <= text.size()) {
      std::size_t end = text.find(',', begin);
      if (end == std::string::npos) end = text.size();
      std::string name = text.substr(begin, end - begin);
      name.erase(0, name.find_first_not_of(" \t"));
      // For a blank name the search gives npos, and npos + 1 wraps to 0, leaving the name empty
      // and skipped below.
      name.erase(name.find_last_not_of(" \t") + 1);
      if (name == "all")
        all = true;
      else if (!name.empty())
        names.insert(std::move(name));
      begin = end + 1;
    }
  }

  bool IsOn(const std::string& iName) const { return all || names.count(iName) != 0; }
};

struct ChannelRegistry {
  std::mutex mutex;
  TraceSwitch environment;
  std::map<std::string, std::unique_ptr<MOXTraceChannelState>, std::less<>> channels;
};

ChannelRegistry& Registry() {
  // Never deleted, so that objects destroyed at program exit can still use their channel.
  static ChannelRegistry* registry = new ChannelRegistry;
  return *registry;
}

MOXTraceChannelState* Channel(const char* iName) {
  const std::string name = iName ? iName : "";
  ChannelRegistry& registry = Registry();
  // Held over both search and insertion, so two threads asking for a new name get the same state.
  std::lock_guard lock(registry.mutex);
  auto found = registry.channels.find(name);
  if (found == registry.channels.end())
    found = registry.channels
                .emplace(name, std::make_unique<MOXTraceChannelState>(name, registry.environment.IsOn(name)))
                .first;
  return found->second.get();
}

}  // namespace

MOXTrace::MOXTrace(const char* iName, const char* iDescription, int, const char*, int)
    : mChannel(Channel(iName)), mActive(&mChannel->active), mDescription(iDescription ? iDescription : "") {}

MOXTrace::~MOXTrace() = default;

int MOXTrace::TraPutLN(const char* iText) {
  if (!IsActive()) return 0;
  mChannel->Put(iText ? iText : "");
  return 0;
}

const char* MOXTrace::GetName() const noexcept { return mChannel->name.c_str(); }

const char* MOXTrace::GetDescription() const noexcept { return mDescription.c_str(); }

// Creates the channel if needed, so it may be switched on before any MOXTrace of that name exists.
void MOXTrace::SetEnabled(const char* iChannelName, bool iOn) {
  MOXTraceChannelState* channel = Channel(iChannelName);
  std::lock_guard lock(channel->mutex);
  channel->enabled = iOn;
  channel->Update();
}

MOXTraceCapture::MOXTraceCapture(const char* iChannelName) : mChannel(Channel(iChannelName)), mBuffer(new Buffer) {
  std::lock_guard lock(mChannel->mutex);
  mChannel->captures.push_back(mBuffer);
  mChannel->Update();
}

MOXTraceCapture::~MOXTraceCapture() {
  {
    std::lock_guard lock(mChannel->mutex);
    auto& captures = mChannel->captures;
    // Unlisted under the lock before the delete below, so no Put can reach a freed buffer.
    captures.erase(std::remove(captures.begin(), captures.end(), mBuffer), captures.end());
    mChannel->Update();
  }
  delete mBuffer;
}

std::vector<std::string> MOXTraceCapture::Lines() const {
  std::lock_guard lock(mChannel->mutex);
  return mBuffer->lines;
}

void MOXTraceCapture::Clear() {
  std::lock_guard lock(mChannel->mutex);
  mBuffer->lines.clear();
}
