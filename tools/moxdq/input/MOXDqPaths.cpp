#include "MOXDqPaths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path FromEnvironment(const char* iName) {
  const char* value = std::getenv(iName);
  return value && *value ? fs::path(value) : fs::path();
}

}  // namespace

fs::path MOXDqPaths::ProgramFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

fs::path MOXDqPaths::DefaultSession() {
  const fs::path candidates[] = {
      ProgramFolder() / ".." / "share" / "MOXDesignQualityResultModel" / "examples" / "session.json",
      fs::path(MOXDQ_SOURCE_DIR) / "examples" / "session.json",
  };
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal();
  }
  return {};
}

fs::path MOXDqPaths::DataFolder() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  if (fs::path xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) return xdg / "moxdq";
  if (fs::path home = FromEnvironment("HOME"); !home.empty()) return home / ".local" / "share" / "moxdq";
  return {};
}

fs::path MOXDqPaths::EmbeddedDatabase() {
  // A file or a PostgreSQL URI; in the environment a URI's password stays out of the process list.
  if (fs::path chosen = FromEnvironment("MOXDQ_DATABASE"); !chosen.empty()) return chosen;
  const fs::path folder = DataFolder();
  return folder.empty() ? fs::path() : folder / "authoring.sqlite";
}
