#pragma once
// The reference authoring server, embeddable: POST /kpi/designquality/authoring over HTTP.
#include <memory>
#include <string>

#include "MOXAuthoringHttpServer.h"
#include "MOXAuthoringServerOptions.h"

class MOXAuthoringServer {
 public:
  explicit MOXAuthoringServer(MOXAuthoringServerOptions iOptions);
  ~MOXAuthoringServer();  // stops
  MOXAuthoringServer(const MOXAuthoringServer&) = delete;
  MOXAuthoringServer& operator=(const MOXAuthoringServer&) = delete;

  // Opens the database, binds and serves on a thread of its own. False, with a reason, when it cannot.
  bool Start(std::string& oError);
  // The bound port, once started.
  int Port() const;
  // "http://host:port"
  std::string Url() const;
  // Finishes the requests under way and closes the database. Safe to call more than once.
  void Stop();

  // The HTTP side of iOptions (address, event loops, limits, timeouts, request log), for this server
  // and for any other service on the same HTTP stack; the byte budget is the caller's.
  static MOXAuthoringHttpServer::Settings HttpSettings(const MOXAuthoringServerOptions& iOptions);

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};
