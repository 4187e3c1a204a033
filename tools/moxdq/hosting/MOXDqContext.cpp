/*
 * Sets up the plugin host, the session and the result services on first request and keeps them for
 * later commands. Services depends on Host, which it connects before reading the server address;
 * Session depends on neither.
 */
#include "MOXDqContext.h"

#include "MOXDqHost.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"

MOXDqContext::MOXDqContext(const MOXDqGlobalOptions& iGlobal, std::ostream& oOut)
    : mGlobal(iGlobal), mOut(oOut), mJson(iGlobal.json) {}

// The services go before the host: the embedded server stops last.
MOXDqContext::~MOXDqContext() {
  mServices.reset();
  mSession.reset();
  mHost.reset();
}

MOXDqHost& MOXDqContext::Host() {
  if (!mHost) mHost = std::make_unique<MOXDqHost>(mGlobal);
  return *mHost;
}

bool MOXDqContext::HasEmbeddedServer() const noexcept { return mHost && mHost->Embedded(); }

MOXDqSession& MOXDqContext::Session() {
  if (!mSession) mSession = std::make_unique<MOXDqSession>(mGlobal.session);
  return *mSession;
}

MOXDqResultServices& MOXDqContext::Services() {
  if (!mServices) {
    MOXDqHost& host = Host();
    // Connect runs before mServices is set, so if it throws, the next call tries again with the
    // same host.
    host.Connect();
    mServices = std::make_unique<MOXDqResultServices>(host.ServerUrl());
  }
  return *mServices;
}
