#pragma once
// Defaults that depend on the account and environment that run the server.
#include <string>

class MOXAuthoringDefaults {
 public:
  // The one default database of the server and of moxdq's embedded one:
  // $XDG_DATA_HOME/moxdq/authoring.sqlite (an absolute XDG_DATA_HOME only), else
  // <home>/.local/share/moxdq/authoring.sqlite, the home from HOME or else the account's entry; empty
  // when no home is known, so that the caller asks for a database instead of writing one somewhere.
  static std::string DatabasePath();
  // The login name of the account that runs the process.
  static std::string UserName();
};
