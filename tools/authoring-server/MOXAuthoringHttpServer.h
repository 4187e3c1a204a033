#pragma once
// The HTTP server, able to end its kept-alive connections when it stops. Left alone, an idle
// kept-alive connection holds its worker, and so the stop, until the keep-alive timeout; clients
// that pool connections (as the plugin's transport does) keep one open for as long as they live.
#include <httplib.h>

class MOXAuthoringHttpServer : public httplib::Server {
 public:
  // Stops accepting, then ends the reading side of every connection accepted on iPort: idle ones
  // close at once, a request being answered still gets its answer.
  void StopAndCloseConnections(int iPort);
  // The library listens with a backlog of 5: more clients than that connecting at once overflow it
  // and wait for retransmissions, or lose their first request. Call after binding.
  void WidenBacklog();
};
