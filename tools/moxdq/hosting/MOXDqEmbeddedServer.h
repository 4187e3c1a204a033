#pragma once
#include <filesystem>
#include <memory>
#include <string>

class MOXAuthoringServer;
struct MOXAuthoringServerOptions;

// The reference authoring server run inside moxdq on a free loopback port, stopped with this object.
class MOXDqEmbeddedServer {
 public:
  struct Settings {
    std::string listen = "127.0.0.1";
    int port = 0;
    std::filesystem::path database;  // its folder is made when missing
    std::string owner;               // empty: the account running moxdq
    bool logRequests = false;        // one line per request on stderr (never the security context)
    // The server's limits, timeouts and durability; null: its defaults, with a few event loops.
    const MOXAuthoringServerOptions* tuning = nullptr;
  };

  // MOXDQ_DATABASE (an SQLite file or a PostgreSQL URI; in the environment a URI's password stays out
  // of the process list) when set, else the server's own default (MOXAuthoringDefaults); empty when
  // neither is set and no home folder is known.
  static std::filesystem::path DefaultDatabase();

  explicit MOXDqEmbeddedServer(const Settings& iSettings);
  ~MOXDqEmbeddedServer();
  MOXDqEmbeddedServer(const MOXDqEmbeddedServer&) = delete;
  MOXDqEmbeddedServer& operator=(const MOXDqEmbeddedServer&) = delete;

  // http://127.0.0.1:PORT
  const std::string& Url() const noexcept { return mUrl; }
  int Port() const noexcept { return mPort; }

 private:
  std::unique_ptr<MOXAuthoringServer> mServer;
  std::string mUrl;
  int mPort = 0;
};
