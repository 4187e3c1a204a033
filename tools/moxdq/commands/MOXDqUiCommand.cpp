// ui: the quality dashboard in the browser, served on this machine until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <mutex>
#include <ostream>
#include <thread>

#include "MOXDqCommand.h"
#include "MOXDqContext.h"
#include "MOXTextEscape.h"
#include "MOXDqFailure.h"
#include "MOXDqReportStyle.h"
#include "MOXDqResultServices.h"
#include "MOXDqUiSessionData.h"
#include "MOXDqUiSite.h"
#ifdef MOXDQ_HAVE_AUTHORING_SERVER
#include "MOXAuthoringHttpServer.h"
#include "MOXAuthoringServerOptions.h"
#endif

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  bool allowRemote = false;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  ioCommand.add_option("--host", oOptions.host, "address to listen on; one that is not loopback needs --allow-remote")
      ->capture_default_str();
  ioCommand.add_option("-p,--port", oOptions.port, "port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  ioCommand.add_flag("--allow-remote", oOptions.allowRemote,
                     "listen on an address other machines can reach: they see every result the session's objects hold");
}

bool Loopback(const std::string& iHost) {
  return iHost == "localhost" || iHost == "::1" || iHost.rfind("127.", 0) == 0;
}

#ifdef MOXDQ_HAVE_AUTHORING_SERVER
// The reference server's limits and timeouts: the dashboard is served by the same HTTP stack.
MOXAuthoringHttpServer::Settings HttpSettings(const Options& iOptions) {
  const MOXAuthoringServerOptions defaults;
  MOXAuthoringHttpServer::Settings settings;
  settings.host = iOptions.host;
  settings.port = iOptions.port;
  // One loop: the pages call the plugin, which serves one caller at a time.
  settings.loops = 1;
  settings.maxConnections = defaults.maxConnections;
  settings.maxHeaderBytes = defaults.maxHeaderBytes;
  settings.maxBodyBytes = defaults.maxBodyBytes;
  settings.headerTimeout = std::chrono::milliseconds(defaults.headerTimeoutMs);
  settings.idleTimeout = std::chrono::milliseconds(defaults.idleTimeoutMs);
  settings.transferTimeout = std::chrono::milliseconds(defaults.transferTimeoutMs);
  return settings;
}
#endif

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  if (iOptions.host.empty()) throw MOXDqFailure::Usage("--host is empty: give an address to listen on");
  if (!Loopback(iOptions.host) && !iOptions.allowRemote)
    throw MOXDqFailure::Usage("--host " + MOXTextEscape::ForTerminal(iOptions.host) +
                              " is not a loopback address: the dashboard would show every result to any machine that "
                              "reaches it; give --allow-remote to mean it");
#ifndef MOXDQ_HAVE_AUTHORING_SERVER
  (void)ioContext;
  throw MOXDqFailure::Usage("this moxdq was built without the HTTP server the dashboard is served by");
#else
  // Set up before anything listens: a session or server setting that is wrong is told at once.
  ioContext.Services();
  MOXDqUiSessionData data(ioContext);
  MOXDqUiSite::Settings siteSettings;
  siteSettings.reportOptions = MOXDqReportStyle::Options(false);
  std::mutex calls;  // the plugin serves one caller at a time
  std::unique_ptr<MOXDqUiSite> site;

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked before the server's threads start, so that only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  MOXAuthoringHttpServer server(HttpSettings(iOptions), [&](MOXAuthoringHttpRequest& ioRequest) {
    const auto header = [&](std::string_view iName) {
      const std::string_view* value = ioRequest.Header(iName);
      return value ? *value : std::string_view();
    };
    const std::lock_guard<std::mutex> lock(calls);
    MOXDqUiSite::Answer answer = site->Handle({ioRequest.method, ioRequest.target, header("Accept"), header("Host")});
    MOXAuthoringHttpReply reply;
    reply.status = answer.status;
    reply.contentType = std::move(answer.contentType);
    reply.headers = std::move(answer.headers);
    reply.body = std::move(answer.body);
    return reply;
  });
  std::string error;
  if (!server.Listen(error)) {
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    throw MOXDqFailure::Usage(error);
  }
  const int port = server.Port();
  const std::string shownHost = iOptions.host.find(':') != std::string::npos ? "[" + iOptions.host + "]" : iOptions.host;
  const std::string address = shownHost + ":" + std::to_string(port);
  // Only the names this address is opened by: a page elsewhere cannot read it through a name of its own.
  if (!iOptions.allowRemote) {
    siteSettings.hosts = {address};
    for (const char* name : {"127.0.0.1:", "localhost:", "[::1]:"}) siteSettings.hosts.push_back(std::string(name) + std::to_string(port));
  }
  site = std::make_unique<MOXDqUiSite>(data, std::move(siteSettings));
  std::thread serving([&server] { server.Run(); });
  if (iOptions.allowRemote && !Loopback(iOptions.host))
    std::cerr << "moxdq: warning: the dashboard at " << MOXTextEscape::ForTerminal(address)
              << " shows every result of the session to any machine that reaches it\n";
  ioContext.Out() << "dashboard at http://" << MOXTextEscape::ForTerminal(address) << "/ (Ctrl-C stops it)" << std::endl;
  int signal = 0;
  sigwait(&stop, &signal);
  server.Stop();
  serving.join();
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  return 0;
#endif
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Ui, "ui", "serve the quality dashboard to a browser on this machine until Ctrl-C", &Declare, &Run)
