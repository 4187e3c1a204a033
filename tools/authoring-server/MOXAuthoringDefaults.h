#pragma once
// Defaults that depend on the account and environment that run the server.
#include <string>

class MOXAuthoringDefaults {
 public:
  // $XDG_DATA_HOME/moxdq/authoring.sqlite, else ~/.local/share/moxdq/authoring.sqlite.
  static std::string DatabasePath();
  // The login name of the account that runs the process.
  static std::string UserName();
};
