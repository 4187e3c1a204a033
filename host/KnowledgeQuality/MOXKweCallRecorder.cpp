/*
 * Stores the log in one process-wide vector behind one mutex; the on/off flag is a separate
 * atomic, so a disabled recorder never takes the lock.
 */
#include "MOXKweCallRecorder.h"
#include <mutex>
#include <utility>
#include "MOXPLMObject.h"

std::atomic<bool> MOXKweCallRecorder::sEnabled{false};

namespace {
// Function-local statics are built on first use, so recording also works during another file's
// static initialization.
std::mutex& LinesGuard() {
  static std::mutex guard;
  return guard;
}
std::vector<std::string>& StoredLines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

// Relaxed order is enough because the mutex, not the flag, protects the lines; a Record already
// past its test may still append after switching off.
void MOXKweCallRecorder::SetEnabled(bool iOn) noexcept { sEnabled.store(iOn, std::memory_order_relaxed); }

void MOXKweCallRecorder::Clear() {
  std::lock_guard lock(LinesGuard());
  StoredLines().clear();
}

void MOXKweCallRecorder::Record(std::string iLine) {
  if (!IsEnabled()) return;
  std::lock_guard lock(LinesGuard());
  StoredLines().push_back(std::move(iLine));
}

std::vector<std::string> MOXKweCallRecorder::Lines() {
  std::lock_guard lock(LinesGuard());
  return StoredLines();
}

std::vector<std::string> MOXKweCallRecorder::LinesStartingWith(std::string_view iPrefix) {
  std::vector<std::string> selected;
  std::lock_guard lock(LinesGuard());
  // substr stops at the line's end, so a line shorter than the prefix does not match; an empty
  // prefix selects every line.
  for (const std::string& line : StoredLines())
    if (std::string_view(line).substr(0, iPrefix.size()) == iPrefix) selected.push_back(line);
  return selected;
}

std::string MOXKweCallRecorder::NameOf(MOXBaseUnknown* iObject) {
  if (!iObject) return "null";
  if (const MOXPLMObject* object = MOXPLMObject::From(iObject)) return object->PhysicalId().UTF8();
  return "?";
}
