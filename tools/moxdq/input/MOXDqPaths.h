#pragma once
#include <filesystem>
#include <string>

// Where moxdq finds its files: the default session next to the program or in its source tree. (The
// embedded server's database is MOXDqEmbeddedServer::DefaultDatabase.)
class MOXDqPaths {
 public:
  // The default session file: examples/session.json next to the installed program
  // (<prefix>/share/MOXDesignQualityResultModel/examples), else in the source tree it was built from.
  // Empty when neither exists.
  static std::filesystem::path DefaultSession();

  // The folder of the running program.
  static std::filesystem::path ProgramFolder();
};
