// Calls that reach the authoring server on 127.0.0.1: create and attach on one and eight threads,
// the same with tracing on, and the attached-results reader on a large answer.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXAuthoringWire.h"
#include "MOXBenchBodies.h"
#include "MOXBenchCase.h"
#include "MOXBenchCurlClient.h"
#include "MOXBenchPlugin.h"
#include "MOXBenchProductTree.h"
#include "MOXBenchServer.h"
#include "MOXBenchSpread.h"
#include "MOXIInstance.h"
#include "MOXTrace.h"

namespace {

namespace Wire = MOXAuthoringWire;

constexpr const char* kContext = "Designer.Bench.Default";
constexpr const char* kReferenceId = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kWeakRef = "BENCHPROFILE";
constexpr int kCalls = 10000;

// A server, the host's settings pointing at it, a session with one reference to attach to, and one
// services component per thread.
struct NetworkData {
  explicit NetworkData(int iThreads, int iContentElements)
      : content(MOXBenchProductTree(iContentElements).Content()), session(std::make_shared<MOXPLMSession>()) {
    HLMSysTSSetArg("Url", server.Url().c_str());
    MOXAdpPublicSecurityServices::SetSecurityContext(kContext, "bench");
    session->AddReference(kReferenceId, {{"revision", "A"}, {"PLM_ExternalID", "Bench reference"}});
    MOXPLMSession::SetCurrent(session);
    object = MOXBaseUnknown_var(MOXIInstance_var(session->FindObject(kReferenceId)));
    for (int t = 0; t < iThreads; ++t) services.push_back(MOXBenchPlugin::Services());
    hostContent = MOXUnicodeString(content);
    for (int t = 0; t < iThreads; ++t) {
      clients.push_back(MakeClient(server.Url()));
    }
  }

  static std::unique_ptr<MOXBenchCurlClient> MakeClient(const std::string& iUrl) {
    return std::make_unique<MOXBenchCurlClient>(iUrl + Wire::kServicePath,
                                                std::string(Wire::kSecurityContextHeader) + ": " + kContext);
  }

  void CreateAndAttach(int iThread) {
    MOXUnicodeString title;
    MOXIDesignQualityResult_var result;
    if (services[iThread]->CreateAndAttachDesignQualityResult(title, kWeakRef, hostContent, object, result) < 0) {
      throw std::runtime_error("create and attach failed");
    }
  }

  // The two bodies that create and attach sends, on the thread's kept-alive connection.
  void Post(int iThread) { PostTo(*clients[iThread]); }
  void PostTo(MOXBenchCurlClient& ioClient) const {
    const std::string name = MOXBenchBodies::NewName();
    ioClient.Post(MOXBenchBodies::Create(name, content, kWeakRef));
    ioClient.Post(MOXBenchBodies::Connect(name, kReferenceId));
  }

  MOXBenchServer server;
  std::string content;
  MOXUnicodeString hostContent;
  std::shared_ptr<MOXPLMSession> session;
  MOXBaseUnknown_var object;
  std::vector<MOXIDesignQualityResultServices_var> services;
  std::vector<std::unique_ptr<MOXBenchCurlClient>> clients;
};

// Lines written while it lives go nowhere: a benchmark with tracing on must not flood the terminal.
class QuietStderr {
 public:
  QuietStderr() : mSaved(dup(2)) {
    const int sink = open("/dev/null", O_WRONLY);
    if (sink >= 0) {
      dup2(sink, 2);
      close(sink);
    }
  }
  ~QuietStderr() {
    if (mSaved >= 0) {
      dup2(mSaved, 2);
      close(mSaved);
    }
  }

 private:
  int mSaved;
};

MOXBenchPair PrepareCreateAndAttach(int iThreads) {
  auto data = std::make_shared<NetworkData>(iThreads, 1);
  MOXBenchPair pair;
  pair.ours = [data, iThreads](benchmark::State& ioState) {
    for (auto _ : ioState) MOXBenchRunSpread(iThreads, kCalls, [&](int t, int) { data->CreateAndAttach(t); });
  };
  pair.anchor = [data, iThreads](benchmark::State& ioState) {
    for (auto _ : ioState) MOXBenchRunSpread(iThreads, kCalls, [&](int t, int) { data->Post(t); });
  };
  pair.verify = [data]() -> std::string {
    data->CreateAndAttach(0);
    data->Post(0);
    return "";
  };
  pair.keep = data;
  return pair;
}

// The reference server (in-memory database) against a bare server that answers every request at once:
// the same create and connect bodies from libcurl on one kept-alive connection each.
struct ServerRequestsData : NetworkData {
  ServerRequestsData()
      : NetworkData(1, 1),
        bare(R"({"result":"ok"})"),
        bareClient(bare.Url() + "/kpi/designquality/authoring", std::string("SecurityContext: ") + kContext) {}
  MOXBenchServer bare;
  MOXBenchCurlClient bareClient;
};

MOXBenchPair PrepareServerRequests() {
  auto data = std::make_shared<ServerRequestsData>();
  MOXBenchPair pair;
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) MOXBenchRunSpread(1, kCalls, [&](int, int) { data->Post(0); });
  };
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) MOXBenchRunSpread(1, kCalls, [&](int, int) { data->PostTo(data->bareClient); });
  };
  pair.units = 2.0 * kCalls;  // two requests per call
  pair.keep = data;
  return pair;
}

MOXBenchPair PrepareTracing() {
  auto data = std::make_shared<NetworkData>(1, 1);
  MOXBenchPair pair;
  pair.ours = [data](benchmark::State& ioState) {
    QuietStderr quiet;
    MOXTrace::SetEnabled("MOXDesignQualityResultTrace", true);
    for (auto _ : ioState) MOXBenchRunSpread(1, kCalls, [&](int t, int) { data->CreateAndAttach(t); });
    MOXTrace::SetEnabled("MOXDesignQualityResultTrace", false);
  };
  pair.anchor = [data](benchmark::State& ioState) {
    MOXTrace::SetEnabled("MOXDesignQualityResultTrace", false);
    for (auto _ : ioState) MOXBenchRunSpread(1, kCalls, [&](int t, int) { data->CreateAndAttach(t); });
  };
  pair.keep = data;
  return pair;
}

// 1,000 results of about 100 KB of content each attached to the reference.
// Where the reader's answer comes from, and what is timed.
enum class ReaderMode { Operation, OperationFromReferenceServer };

struct ReaderData : NetworkData {
  explicit ReaderData(ReaderMode iMode) : NetworkData(1, 80) {
    MOXBenchRunSpread(1, 1000, [this](int t, int) { CreateAndAttach(t); });
    printBody = MOXBenchBodies::Print(kReferenceId);
    answer = clients[0]->Post(printBody);
    if (iMode != ReaderMode::OperationFromReferenceServer) {
      fixed = std::make_unique<MOXBenchServer>(answer);
      HLMSysTSSetArg("Url", fixed->Url().c_str());
      clients[0] = MakeClient(fixed->Url());
    }
  }

  int Read() {
    MOXListValMOXIDesignQualityResult_var results;
    services[0]->GetListOfAttachedDesignQualityResult(object, MOXBaseUnknown_var(), "", results);
    return results.Size();
  }

  std::size_t Transfer() { return clients[0]->Post(printBody).size(); }

  std::string printBody;
  std::string answer;
  std::unique_ptr<MOXBenchServer> fixed;
};

MOXBenchPair PrepareReader(ReaderMode iMode) {
  auto data = std::make_shared<ReaderData>(iMode);
  MOXBenchPair pair;
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(data->Read());
  };
  // The same answer from the same server, received by libcurl alone.
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(data->Transfer());
  };
  pair.oursOnce = [data] { data->Read(); };
  pair.anchorOnce = [data] { data->Transfer(); };
  pair.verify = [data]() -> std::string {
    const int read = data->Read();
    return read == 1000 ? "" : "the reader gave " + std::to_string(read) + " results, not 1000";
  };
  pair.referenceBytes = static_cast<double>(data->answer.size());
  pair.keep = data;
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchNetworkCases() {
  std::vector<MOXBenchCase> cases;
  // The reference server takes most of a second to build a 100 MB answer: the target is held against
  // a server that sends the same answer ready-made; the whole trip is shown beside it.
  struct ReaderRow {
    const char* family;
    ReaderMode mode;
    double limit;
    double memoryLimit;
  };
  for (const ReaderRow& row : {ReaderRow{"attached results reader", ReaderMode::Operation, 0.7, 2},
                               ReaderRow{"reader, reference server", ReaderMode::OperationFromReferenceServer, 0, 0}}) {
    MOXBenchCase reader;
    reader.family = row.family;
    reader.size = 1000;
    reader.kind = MOXBenchTarget::MinRateRatio;
    reader.limit = row.limit;
    reader.memoryLimit = row.memoryLimit;
    reader.anchorName = "libcurl receiving the same answer from the same server";
    reader.wallClock = true;
    reader.minRounds = 5;  // one call of about 0.3 s per round
    reader.prepare = [mode = row.mode] { return PrepareReader(mode); };
    cases.push_back(std::move(reader));
  }
  cases.push_back(MOXBenchCase::AgainstServer("reference server per request", kCalls, 1.3,
                                              "bare cpp-httplib server with TCP_NODELAY, fixed answer",
                                              PrepareServerRequests));
  for (const int threads : {1, 8}) {
    MOXBenchCase c;
    c.family = "create+attach " + std::to_string(threads) + " thread" + (threads > 1 ? "s" : "");
    c.size = kCalls;
    c.kind = MOXBenchTarget::MinRateRatio;
    c.limit = 0.9;
    c.anchorName = "libcurl POSTs, one kept-alive connection per thread";
    c.wallClock = true;
    c.prepare = [threads] { return PrepareCreateAndAttach(threads); };
    cases.push_back(std::move(c));
  }
  MOXBenchCase tracing;
  tracing.family = "create+attach tracing on";
  tracing.size = kCalls;
  tracing.limit = 0;  // shown, not held to a target: tracing on writes every line
  tracing.anchorName = "the same with tracing off";
  tracing.wallClock = true;
  tracing.prepare = [] { return PrepareTracing(); };
  cases.push_back(std::move(tracing));
  return cases;
}
