// A team's server: create and attach from several writers through HAProxy (the configuration in
// deploy/haproxy/, TLS included) to one and to three instances of the reference server over one
// PostgreSQL database, and the peak memory of an instance under them. Each instance is held to one
// processor of its own, as if each ran on a machine of its own; PostgreSQL, the balancer and the
// writers share the others. Everything runs on this machine: a private cluster on a Unix socket,
// the instances and the balancer on 127.0.0.1.
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXAuthoringServerProcess.h"
#include "MOXBenchCase.h"
#include "MOXBenchPlugin.h"
#include "MOXBenchSpread.h"
#include "MOXHaproxyProcess.h"
#include "MOXIInstance.h"
#include "MOXPLMSession.h"
#include "MOXPostgresCluster.h"

namespace {

constexpr const char* kContext = "Designer.Bench.Team";
constexpr const char* kReferenceId = "0123456789ABCDEF0123456789ABCDEF";
constexpr int kWriters = 8;
constexpr int kCalls = 4000;
constexpr int kMostInstances = 3;
// Below this, the instances cannot have a processor each beside PostgreSQL, the balancer and the
// writers: the rates are shown without a verdict.
constexpr unsigned kProcessorsForAVerdict = 8;

unsigned Processors() { return static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)); }

// Holds every thread of process iPid to processor iProcessor.
void Pin(pid_t iPid, unsigned iProcessor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(iProcessor, &set);
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(iPid) + "/task")) {
    sched_setaffinity(static_cast<pid_t>(std::stol(task.path().filename().string())), sizeof set, &set);
  }
}

// The most memory process iPid has held, from /proc (VmHWM); -1 when it cannot be read.
double PeakBytes(pid_t iPid) {
  std::ifstream status("/proc/" + std::to_string(iPid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  }
  return -1;
}

// N instances over one database, and the balancer in front of them.
struct Team {
  Team(const std::string& iDatabaseUri, int iInstances, bool iPinned) {
    std::vector<std::string> addresses;
    for (int i = 0; i < iInstances; ++i) {
      auto instance = std::make_unique<MOXAuthoringServerProcess>(iDatabaseUri);
      std::string error;
      if (!instance->Start(error)) throw std::runtime_error("an instance did not start: " + error);
      if (iPinned) Pin(instance->Pid(), static_cast<unsigned>(i));
      addresses.push_back(instance->Url().substr(std::string("http://").size()));
      instances.push_back(std::move(instance));
    }
    balancer = std::make_unique<MOXHaproxyProcess>(addresses);
    std::string error;
    if (!balancer->Start(error)) throw std::runtime_error("haproxy did not start: " + error);
  }

  double PeakOfAnInstance() const {
    double peak = -1;
    for (const auto& instance : instances) peak = std::max(peak, PeakBytes(instance->Pid()));
    return peak;
  }

  std::vector<std::unique_ptr<MOXAuthoringServerProcess>> instances;
  std::unique_ptr<MOXHaproxyProcess> balancer;
};

struct TeamData {
  TeamData() : session(std::make_shared<MOXPLMSession>()) {
    std::string error;
    if (!cluster.Start(error)) throw std::runtime_error("PostgreSQL did not start: " + error);
    const bool pinned = Processors() >= kProcessorsForAVerdict;
    one = std::make_unique<Team>(NewDatabase("bench_one"), 1, pinned);
    three = std::make_unique<Team>(NewDatabase("bench_three"), kMostInstances, pinned);
    MOXAdpPublicSecurityServices::SetSecurityContext(kContext, "bench");
    session->AddReference(kReferenceId, {{"revision", "A"}, {"PLM_ExternalID", "Bench reference"}});
    MOXPLMSession::SetCurrent(session);
    object = MOXBaseUnknown_var(MOXIInstance_var(session->FindObject(kReferenceId)));
    for (int t = 0; t < kWriters; ++t) services.push_back(MOXBenchPlugin::Services());
  }

  std::string NewDatabase(const std::string& iName) {
    std::string error;
    if (!cluster.Sql("CREATE DATABASE " + iName + " TEMPLATE template0 ENCODING 'UTF8'", error))
      throw std::runtime_error("cannot make a database: " + error);
    return cluster.Uri(iName);
  }

  // The host's settings point at iTeam's balancer; kCalls create-and-attach calls from the writers.
  void Run(const Team& iTeam) {
    HLMSysTSSetArg("Url", iTeam.balancer->Url().c_str());
    HLMSysTSSetArg("HttpCAFile", iTeam.balancer->CertificateFile().c_str());
    MOXBenchRunSpread(kWriters, kCalls, [this](int t, int) {
      MOXUnicodeString title;
      MOXIDesignQualityResult_var result;
      if (services[t]->CreateAndAttachDesignQualityResult(title, "BENCHPROFILE", content, object, result) < 0)
        throw std::runtime_error("create and attach through the balancer failed");
    });
  }

  MOXPostgresCluster cluster;
  std::unique_ptr<Team> one;
  std::unique_ptr<Team> three;
  std::shared_ptr<MOXPLMSession> session;
  MOXBaseUnknown_var object;
  MOXUnicodeString content{R"({"T":{"physicalid":"T","G/R":{"c":{"Title":"t","Status":"Pass","Weight":"1"}}}})"};
  std::vector<MOXIDesignQualityResultServices_var> services;
};

MOXBenchPair PrepareScaleOut() {
  auto data = std::make_shared<TeamData>();
  MOXBenchPair pair;
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) data->Run(*data->three);
  };
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) data->Run(*data->one);
  };
  pair.oursPeakAfter = [data] { return data->three->PeakOfAnInstance(); };
  pair.anchorPeakAfter = [data] { return data->one->PeakOfAnInstance(); };
  pair.keep = data;
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchTeamCases() {
  MOXBenchCase c;
  c.family = "create+attach via HAProxy, 3 instances, " + std::to_string(kWriters) + " writers";
  c.size = kCalls;
  c.kind = MOXBenchTarget::MinRateRatio;
  // Held to the target only where each instance has a processor of its own.
  c.limit = Processors() >= kProcessorsForAVerdict ? 2.2 : 0;
  c.anchorName = "the same through HAProxy to 1 instance; PostgreSQL, TLS at the balancer";
  c.wallClock = true;
  c.prepare = [] { return PrepareScaleOut(); };
  return {c};
}
