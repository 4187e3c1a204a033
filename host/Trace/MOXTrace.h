#pragma once
#include <atomic>
#include <string>
#include <vector>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

struct MOXTraceChannelState;

// A named trace channel. It writes its lines to stderr only when switched on: the environment
// variable MOX_TRACE names the channels to switch on (comma separated, or "all"), and a host program
// can switch a channel on with SetEnabled. Ask IsActive() before building a line, so that a channel
// that is off costs one load.
class MOXHOST_API MOXTrace {
 public:
  MOXTrace(const char* iName, const char* iDescription, int iMode, const char* iDestination, int iSize);
  ~MOXTrace();
  MOXTrace(const MOXTrace&) = delete;
  MOXTrace& operator=(const MOXTrace&) = delete;

  // Writes the text as one line (to stderr when switched on, and to every capture of the channel).
  int TraPutLN(const char* iText);
  int TraPutLN(const MOXUnicodeString& iText) { return TraPutLN(iText.ConvertToChar()); }

  // Inline: the library asks before every line it might write, several times per check outcome of a
  // rebuild, where a call into this library for each cost a tenth of the rebuild's own matching.
  bool IsActive() const noexcept { return mActive->load(std::memory_order_relaxed); }
  const char* GetName() const noexcept;
  const char* GetDescription() const noexcept;

  static void SetEnabled(const char* iChannelName, bool iOn);

 private:
  MOXTraceChannelState* mChannel;
  const std::atomic<bool>* mActive;  // the channel's own flag
  std::string mDescription;
};

// While alive, records every line written on the named channel (by any thread), whether or not the
// channel writes to stderr. Used by tests to check lines exactly.
class MOXHOST_API MOXTraceCapture {
 public:
  explicit MOXTraceCapture(const char* iChannelName);
  ~MOXTraceCapture();
  MOXTraceCapture(const MOXTraceCapture&) = delete;
  MOXTraceCapture& operator=(const MOXTraceCapture&) = delete;

  std::vector<std::string> Lines() const;
  void Clear();

 private:
  friend struct MOXTraceChannelState;
  MOXTraceChannelState* mChannel;
  struct Buffer;
  Buffer* mBuffer;
};
