/*
 * Finds files from the place of the running program, which Linux gives as the link /proc/self/exe;
 * a failed lookup is an empty path, not an exception.
 */
#include "MOXDqPaths.h"

#include <system_error>

namespace fs = std::filesystem;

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
    // Normalised as text only: /opt/x/bin/../share becomes /opt/x/share.
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal();
  }
  return {};
}
