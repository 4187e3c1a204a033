// ui: the quality dashboard in the browser, served on this machine until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>
#include <iostream>
#include <mutex>
#include <ostream>
#include <thread>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXTextEscape.h"
#include "MOXDqErrorLine.h"
#include "MOXDqFailure.h"
#include "MOXDqListeningLine.h"
#include "MOXDqStopSignals.h"
#include "MOXDqReportStyle.h"
#include "MOXDqResultServices.h"
#include "MOXDqUiSessionData.h"
#include "MOXDqUiSite.h"
#ifdef MOXDQ_HAVE_AUTHORING_SERVER
#include "MOXAuthoringHttpServer.h"
#include "MOXAuthoringServer.h"
#endif

namespace {

struct Options {
  MOXDqCommandOptions::Listen listen;
  bool allowRemote = false;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  MOXDqCommandOptions::DeclareListen(ioCommand, oOptions.listen, "--host",
                                     "address to listen on; one that is not loopback needs --allow-remote");
  ioCommand.add_flag("--allow-remote", oOptions.allowRemote,
                     "listen on an address other machines can reach: they see every result the session's objects hold");
}

bool Loopback(const std::string& iHost) {
  return iHost == "localhost" || iHost == "::1" || iHost.rfind("127.", 0) == 0;
}

#ifdef MOXDQ_HAVE_AUTHORING_SERVER
// The reference server's limits and timeouts: the dashboard is served by the same HTTP stack.
MOXAuthoringHttpServer::Settings HttpSettings(const MOXDqCommandOptions::Listen& iListen) {
  MOXAuthoringServerOptions options;
  options.host = iListen.host;
  options.port = iListen.port;
  // One loop: the pages call the plugin, which serves one caller at a time.
  options.threads = 1;
  options.logRequests = false;
  return MOXAuthoringServer::HttpSettings(options);
}
#endif

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  if (iOptions.listen.host.empty()) throw MOXDqFailure::Usage("--host is empty: give an address to listen on");
  if (!Loopback(iOptions.listen.host) && !iOptions.allowRemote)
    throw MOXDqFailure::Usage("--host " + MOXTextEscape::ForTerminal(iOptions.listen.host) +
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

  const MOXDqStopSignals stop;

  MOXAuthoringHttpServer server(HttpSettings(iOptions.listen), [&](MOXAuthoringHttpRequest& ioRequest) {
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
  if (!server.Listen(error)) throw MOXDqFailure::Usage(error);
  const int port = server.Port();
  const std::string& host = iOptions.listen.host;
  const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  const std::string address = shownHost + ":" + std::to_string(port);
  // Only the names this address is opened by: a page elsewhere cannot read it through a name of its own.
  if (!iOptions.allowRemote) {
    siteSettings.hosts = {address};
    for (const char* name : {"127.0.0.1:", "localhost:", "[::1]:"}) siteSettings.hosts.push_back(std::string(name) + std::to_string(port));
  }
  site = std::make_unique<MOXDqUiSite>(data, std::move(siteSettings));
  std::thread serving([&server] { server.Run(); });
  if (iOptions.allowRemote && !Loopback(iOptions.listen.host))
    MOXDqErrorLine::Warn("the dashboard at " + address + " shows every result of the session to any machine that reaches it",
                         ioContext.Json(), std::cerr);
  const std::string url = "http://" + address + "/";
  if (ioContext.Json()) ioContext.Out() << MOXDqListeningLine::Json(url, host, port) << std::flush;
  else ioContext.Out() << "dashboard at " << MOXTextEscape::ForTerminal(url) << " (Ctrl-C stops it)" << std::endl;
  stop.Wait();
  server.Stop();
  serving.join();
  return 0;
#endif
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Ui, "ui", "serve the quality dashboard to a browser on this machine until Ctrl-C", &Declare, &Run)
