/*
 * Prepares the process for calls to the plugin in two stages. Construction resolves the security
 * context, checks the idle setting, loads the module and sets tracing, with no server involved.
 * Connect then settles on one server address, starting the embedded server if none is given, and
 * publishes it with the security context through the host arguments.
 */
#include "MOXDqHost.h"

#include <cstdlib>

#include "MOXDqEmbeddedServer.h"
#include "MOXDqFailure.h"
#include "MOXDqGlobalOptions.h"
#include "MOXDqHostArguments.h"
#include "MOXDqSecurityContext.h"
#include "MOXDqServerAddress.h"
#include "MOXDqTerminal.h"
#include "MOXHttpOptions.h"
#include "MOXModuleLoader.h"
#include "MOXSpeedKept.h"
#include "MOXTextEscape.h"
#include "MOXTrace.h"

namespace {
constexpr const char* kModule = "MOXDesignQualityResultModel";
constexpr const char* kTraceChannel = "MOXDesignQualityResultTrace";
}  // namespace

// The options are kept by reference and read again in Connect, so they must outlive this object;
// MOXDqContext passes its own copy, which does.
MOXDqHost::MOXDqHost(const MOXDqGlobalOptions& iOptions)
    : mOptions(iOptions), mSecurityContext(MOXDqSecurityContext::Resolve(iOptions)) {
  if (const auto idle = MOXSpeedKept::MalformedIdle())
    throw MOXDqFailure::Usage(std::string("the host argument ") + MOXSpeedKept::kIdleArgument +
                              " must be a whole number of milliseconds, not \"" + MOXTextEscape::ForTerminal(*idle) +
                              "\"");
  std::string error;
  if (!MOXLoadModule(kModule, &error))
    throw MOXDqFailure::Operation(std::string("cannot load the plugin ") + kModule + ": " + error);
  MOXTrace::SetEnabled(kTraceChannel, iOptions.trace);
}

// Defined here, where MOXDqEmbeddedServer is complete, as the unique_ptr to it requires.
MOXDqHost::~MOXDqHost() = default;

void MOXDqHost::Connect() {
  if (const auto limit = MOXHttpOptions::FirstMalformed())
    throw MOXDqFailure::Usage("the host argument " + limit->Name + " must be a positive whole number, not \"" +
                              MOXTextEscape::ForTerminal(limit->Text) + "\"");
  // Remembers where the address came from, so that the failure below names the right setting.
  const char* source = "--url";
  std::optional<std::string> url = mOptions.url;
  if (!url) {
    url = MOXDqHostArguments::Url();
    source = "Url";
  }
  // An address that is set but empty still enters this branch and is checked; it does not fall
  // back to the embedded server.
  if (url) {
    if (const auto problem = MOXDqServerAddress::Problem(*url))
      throw MOXDqFailure::Usage(std::string("the server address of ") + source + " " + *problem);
    mUrl = MOXDqServerAddress::Normal(*url);
  } else {
    MOXDqEmbeddedServer::Settings settings;
    settings.database = MOXDqEmbeddedServer::DefaultDatabase();
    if (settings.database.empty())
      throw MOXDqFailure::Usage("no data folder for the embedded server: set XDG_DATA_HOME or HOME, or give --url");
    mServer = std::make_unique<MOXDqEmbeddedServer>(settings);
    mUrl = mServer->Url();
  }
  // Published last, so a rejected address or a server that fails to start leaves the host argument
  // as it was.
  MOXDqHostArguments::SetUrl(mUrl);
  MOXDqHostArguments::SetSecurityContext(mSecurityContext);
}
