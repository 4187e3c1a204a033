#pragma once
#include <memory>
#include <string>

struct MOXDqGlobalOptions;
class MOXDqEmbeddedServer;

// What a host does before it calls the plugin: load the module, switch the trace channel on when
// asked, and name the server and the security context through the host arguments and security
// parameters. Without an address the reference server is started here and stopped with this object.
class MOXDqHost {
 public:
  // Checks the security context, then loads "MOXDesignQualityResultModel"; a module that cannot be
  // loaded is an operation failure.
  explicit MOXDqHost(const MOXDqGlobalOptions& iOptions);
  ~MOXDqHost();
  MOXDqHost(const MOXDqHost&) = delete;
  MOXDqHost& operator=(const MOXDqHost&) = delete;

  // --url, else the host argument "Url", else the embedded server. Call once the input has been checked:
  // a malformed or empty address, or a malformed HTTP limit among the host arguments, is a usage
  // failure here, before anything is sent.
  void Connect();

  const std::string& ServerUrl() const noexcept { return mUrl; }
  bool Embedded() const noexcept { return static_cast<bool>(mServer); }

 private:
  const MOXDqGlobalOptions& mOptions;
  std::string mSecurityContext;
  std::unique_ptr<MOXDqEmbeddedServer> mServer;
  std::string mUrl;
};
