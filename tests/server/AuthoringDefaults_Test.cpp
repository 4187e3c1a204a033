/*
 * Checks which database path DatabasePath() derives from XDG_DATA_HOME, then HOME, then the
 * account's entry in the user database. Each row of the table sets or unsets both variables
 * through scoped guards, compares the path, and has the old environment back before the next row.
 * The environment belongs to the whole process, so the guards must live until the comparison is
 * done.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "MOXAuthoringDefaults.h"

namespace {

// Sets or unsets a variable for the test's length, and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* iName, std::optional<std::string> iValue) : mName(iName) {
    // The old text is copied before setenv runs, since the pointer from getenv may not hold it
    // afterwards.
    if (const char* old = std::getenv(iName)) mOld = old;
    if (iValue) setenv(iName, iValue->c_str(), 1);
    else unsetenv(iName);
  }
  ~ScopedVariable() {
    if (mOld) setenv(mName, mOld->c_str(), 1);
    else unsetenv(mName);
  }

 private:
  const char* mName;
  std::optional<std::string> mOld;
};

struct DefaultCase {
  const char* what;
  // No value unsets the variable, while "" sets it to empty; the table tries both, and both fall
  // through to the next source.
  std::optional<std::string> xdg;
  std::optional<std::string> home;
  std::string expected;  // "<account>" stands for the account's home folder
};

// The one default database of the server and of moxdq's embedded one.
TEST(AuthoringDefaults, PlacesTheDatabaseInTheDataFolderOrTheHome) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string account = entry->pw_dir;
  const DefaultCase cases[] = {
      {"an absolute XDG_DATA_HOME", "/data", "/home/u", "/data/moxdq/authoring.sqlite"},
      {"a relative XDG_DATA_HOME is ignored", "data", "/home/u", "/home/u/.local/share/moxdq/authoring.sqlite"},
      {"an empty XDG_DATA_HOME is ignored", "", "/home/u", "/home/u/.local/share/moxdq/authoring.sqlite"},
      {"HOME alone", std::nullopt, "/home/u", "/home/u/.local/share/moxdq/authoring.sqlite"},
      {"HOME unset: the account's home", std::nullopt, std::nullopt, account + "/.local/share/moxdq/authoring.sqlite"},
      {"HOME empty: the account's home", std::nullopt, "", account + "/.local/share/moxdq/authoring.sqlite"},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(MOXAuthoringDefaults::DatabasePath(), c.expected);
  }
}

}  // namespace
