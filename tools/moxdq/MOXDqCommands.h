#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include "MOXDqOptions.h"

class MOXDqHost;
class MOXDqResultServices;
class MOXDqSession;

// The commands of moxdq. Each checks its input against the session first, so that bad input is told
// before anything reaches a server, then connects and calls the plugin. One object can run several
// commands (the demo does): the plugin, the session and the server connection are set up once, from
// the global options of the first command.
class MOXDqCommands {
 public:
  explicit MOXDqCommands(std::ostream& oOut);
  ~MOXDqCommands();
  MOXDqCommands(const MOXDqCommands&) = delete;
  MOXDqCommands& operator=(const MOXDqCommands&) = delete;

  // The global options (session, server, trace) for the set-up, when it happens before the first Run.
  void UseGlobalOptions(const MOXDqOptions& iOptions) { mGlobal = iOptions; }

  // The exit code; failures arrive as MOXDqFailure.
  int Run(const MOXDqOptions& iOptions);

  // The name of the result that the last create made.
  const std::string& LastCreated() const noexcept { return mLastCreated; }

  bool HasEmbeddedServer() const noexcept;

  MOXDqHost& Host();
  MOXDqSession& Session();
  // Connects on first use.
  MOXDqResultServices& Services();

 private:
  void Create();
  void Attach();
  void Delete();
  void List();
  void Latest();
  void Query(bool iLatestOnly);
  void Weight();
  void Tree();

  const MOXDqOptions* mOptions = nullptr;
  MOXDqOptions mGlobal;
  std::ostream& mOut;
  std::unique_ptr<MOXDqHost> mHost;
  std::unique_ptr<MOXDqSession> mSession;
  std::unique_ptr<MOXDqResultServices> mServices;
  std::string mLastCreated;
};
