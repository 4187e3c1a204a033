/*
 * Prepares the process to act as a host of the plugin and settles which server address is used.
 * Construction resolves the security context first, so a malformed one fails before the plugin is
 * loaded, then loads the module and switches its trace channel on or off. Connect comes
 * afterwards: it takes a given address or starts an embedded server, and publishes the address
 * through MOXDqHostArguments.
 */
#include "MOXDqHost.h"

#include <cstdlib>

#include "MOXDqEmbeddedServer.h"
#include "MOXDqFailure.h"
#include "MOXDqHostArguments.h"
#include "MOXDqOptions.h"
#include "MOXDqPaths.h"
#include "MOXDqSecurityContext.h"
#include "MOXModuleLoader.h"
#include "MOXTrace.h"

namespace {
constexpr const char* kModule = "MOXDesignQualityResultModel";
constexpr const char* kTraceChannel = "MOXDesignQualityResultTrace";
}  // namespace

MOXDqHost::MOXDqHost(const MOXDqOptions& iOptions)
    : mOptions(iOptions), mSecurityContext(MOXDqSecurityContext::Resolve(iOptions)) {
  std::string error;
  if (!MOXLoadModule(kModule, &error))
    throw MOXDqFailure::Operation(std::string("cannot load the plugin ") + kModule + ": " + error);
  MOXTrace::SetEnabled(kTraceChannel, iOptions.trace);
}

MOXDqHost::~MOXDqHost() = default;

void MOXDqHost::Connect() {
  mUrl = mOptions.url.empty() ? MOXDqHostArguments::Url() : mOptions.url;
  if (!mUrl.empty()) {
    if (mUrl.rfind("http://", 0) != 0 && mUrl.rfind("https://", 0) != 0)
      throw MOXDqFailure::Usage("the server address (--url or Url) must start with http:// or https://");
    // The library appends the service path as it stands: "host/" would give "host//kpi/...".
    while (mUrl.size() > 1 && mUrl.back() == '/') mUrl.pop_back();
  } else {
    MOXDqEmbeddedServer::Settings settings;
    settings.database = MOXDqPaths::EmbeddedDatabase();
    if (settings.database.empty())
      throw MOXDqFailure::Usage("no data folder for the embedded server: set XDG_DATA_HOME or HOME, or give --url");
    mServer = std::make_unique<MOXDqEmbeddedServer>(settings);
    mUrl = mServer->Url();
  }
  // An embedded server's address is known only once the server exists, so publishing waits until
  // either branch has filled mUrl.
  MOXDqHostArguments::SetUrl(mUrl);
  MOXDqHostArguments::SetSecurityContext(mSecurityContext);
}
