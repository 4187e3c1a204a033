#include "MOXAuthoringDefaults.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Empty when neither HOME nor the account's entry names one.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}
}  // namespace

std::string MOXAuthoringDefaults::DatabasePath() {
  // An XDG path must be absolute; a relative one is to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    return std::string(data) + "/moxdq/authoring.sqlite";
  }
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share/moxdq/authoring.sqlite";
}

std::string MOXAuthoringDefaults::UserName() {
  // Unlike in HomeFolder, the account entry comes first, so a changed USER does not alter the name
  // while that entry exists.
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) return entry->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "unknown";
}
