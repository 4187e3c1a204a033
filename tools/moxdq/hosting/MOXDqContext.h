#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>
#include "MOXDqGlobalOptions.h"

class MOXDqHost;
class MOXDqResultServices;
class MOXDqSession;

// What the commands of one moxdq run share: the global options, standard output, and the plugin,
// the session and the server connection, each set up on first use. Several command lines can run in
// one context (the demo's do): they share one embedded server.
class MOXDqContext {
 public:
  MOXDqContext(const MOXDqGlobalOptions& iGlobal, std::ostream& oOut);
  ~MOXDqContext();
  MOXDqContext(const MOXDqContext&) = delete;
  MOXDqContext& operator=(const MOXDqContext&) = delete;

  const MOXDqGlobalOptions& Global() const noexcept { return mGlobal; }
  std::ostream& Out() noexcept { return mOut; }

  // --json of the command line that runs now.
  bool Json() const noexcept { return mJson; }
  void SetJson(bool iJson) noexcept { mJson = iJson; }

  // Loads the plugin on first use.
  MOXDqHost& Host();
  MOXDqSession& Session();
  // Checks the server settings and connects on first use.
  MOXDqResultServices& Services();
  bool HasEmbeddedServer() const noexcept;

  // The names of the results that commands of this context created, oldest first.
  void NoteCreated(const std::string& iName) { mCreated.push_back(iName); }
  const std::vector<std::string>& Created() const noexcept { return mCreated; }

 private:
  MOXDqGlobalOptions mGlobal;
  std::ostream& mOut;
  bool mJson;
  std::unique_ptr<MOXDqHost> mHost;
  std::unique_ptr<MOXDqSession> mSession;
  std::unique_ptr<MOXDqResultServices> mServices;
  std::vector<std::string> mCreated;
};
