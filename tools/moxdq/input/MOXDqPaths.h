#pragma once
#include <filesystem>
#include <string>

// Where moxdq finds its files: the default session and the user's data folder.
class MOXDqPaths {
 public:
  // The default session file: examples/session.json next to the installed program
  // (<prefix>/share/MOXDesignQualityResultModel/examples), else in the source tree it was built from.
  // Empty when neither exists.
  static std::filesystem::path DefaultSession();

  // $XDG_DATA_HOME/moxdq, else ~/.local/share/moxdq; empty when neither is known.
  static std::filesystem::path DataFolder();

  // The embedded server's database: MOXDQ_DATABASE (an SQLite file or a PostgreSQL URI) when set,
  // else authoring.sqlite in the data folder.
  static std::filesystem::path EmbeddedDatabase();

  // The folder of the running program.
  static std::filesystem::path ProgramFolder();
};
