#pragma once
// The server's tuning options as command-line options, for every program that runs the server
// (moxdq-authoring-server, moxdq serve): one set of names, meanings and defaults.
#include <CLI/CLI.hpp>

#include "MOXAuthoringServerOptions.h"

class MOXAuthoringServerCommandLine {
 public:
  // Adds the limits, timeouts and durability; the defaults shown are those in ioOptions.
  static void AddTuning(CLI::App& ioApp, MOXAuthoringServerOptions& ioOptions);
};
