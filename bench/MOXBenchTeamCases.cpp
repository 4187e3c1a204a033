// A team's server: create and attach from many writers through HAProxy (the configuration in
// deploy/haproxy/, TLS included) to one and to three instances of the reference server over one
// PostgreSQL database, and the peak memory of an instance under the scale-out test's 8 writers.
// With enough processors each part runs on processors of its own, as if on a machine of its own:
// each instance on one, the balancer on a few (its thread count follows them), PostgreSQL and the
// writers on the rest. Everything runs on this machine: a private cluster on a Unix socket, the
// instances and the balancer on 127.0.0.1.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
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
// The rate is a scale-out's only while one instance is the bound: under 8 writers a single instance
// keeps its processor little more than half busy (each call spends most of its time in the client, the
// balancer and PostgreSQL), so both sides would measure the writers' round trips instead.
constexpr int kWriters = 64;
// The scale-out test's writers, under which the memory columns are taken.
constexpr int kMemoryWriters = 8;
constexpr int kCalls = 4000;
constexpr int kMostInstances = 3;
// Below this, the instances cannot have a processor each beside PostgreSQL, the balancer and the
// writers: the rates are shown without a verdict.
constexpr unsigned kProcessorsForAVerdict = 8;

// The processors this process may run on.
std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> processors;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int p = 0; p < CPU_SETSIZE; ++p)
    if (CPU_ISSET(p, &set)) processors.push_back(p);
  return processors;
}

unsigned Processors() { return static_cast<unsigned>(AllowedProcessors().size()); }

cpu_set_t SetOf(const std::vector<int>& iProcessors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int p : iProcessors) CPU_SET(p, &set);
  return set;
}

// Which processors each part runs on; empty (anywhere) on a machine too small for a verdict.
struct Layout {
  Layout() {
    const std::vector<int> allowed = AllowedProcessors();
    if (allowed.size() < kProcessorsForAVerdict) return;
    const auto instancesEnd = allowed.begin() + kMostInstances;
    // A quarter of the rest for the balancer: PostgreSQL and the writers spend several times its
    // processor time per call.
    const auto balancerEnd = instancesEnd + std::max<std::ptrdiff_t>(1, (allowed.end() - instancesEnd) / 4);
    instances.assign(allowed.begin(), instancesEnd);
    balancer.assign(instancesEnd, balancerEnd);
    rest.assign(balancerEnd, allowed.end());
  }
  std::vector<int> instances;  // one each
  std::vector<int> balancer;
  std::vector<int> rest;  // PostgreSQL and the writers
};

// Holds every thread of process iPid to iProcessors; what it starts later inherits them.
void Pin(pid_t iPid, const std::vector<int>& iProcessors) {
  const cpu_set_t set = SetOf(iProcessors);
  std::error_code gone;  // a process that ended meanwhile has nothing left to hold
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(iPid) + "/task", gone)) {
    sched_setaffinity(static_cast<pid_t>(std::stol(task.path().filename().string())), sizeof set, &set);
  }
}

// PostgreSQL's server processes: the postmaster and the children it has made so far (its later
// ones, the backends, inherit its processors).
std::vector<pid_t> ServerProcesses(pid_t iPostmaster) {
  std::vector<pid_t> processes{iPostmaster};
  std::ifstream children("/proc/" + std::to_string(iPostmaster) + "/task/" + std::to_string(iPostmaster) + "/children");
  for (pid_t child; children >> child;) processes.push_back(child);
  return processes;
}

// While it lives, the calling thread runs on iProcessors (as before when empty), and so do the
// threads it starts: they inherit its affinity. (Child processes are forked on a thread of their
// own, see MOXChildProcess::RunOn.)
class OnProcessors {
 public:
  explicit OnProcessors(const std::vector<int>& iProcessors) {
    mSet = !iProcessors.empty() && sched_getaffinity(0, sizeof mSaved, &mSaved) == 0;
    const cpu_set_t set = SetOf(iProcessors);
    if (mSet) sched_setaffinity(0, sizeof set, &set);
  }
  ~OnProcessors() {
    if (mSet) sched_setaffinity(0, sizeof mSaved, &mSaved);
  }
  OnProcessors(const OnProcessors&) = delete;
  OnProcessors& operator=(const OnProcessors&) = delete;

 private:
  cpu_set_t mSaved;
  bool mSet = false;
};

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
  Team(const std::string& iDatabaseUri, int iInstances, const Layout& iLayout) {
    std::vector<std::string> addresses;
    for (int i = 0; i < iInstances; ++i) {
      auto instance = std::make_unique<MOXAuthoringServerProcess>(iDatabaseUri);
      std::string error;
      if (!instance->Start(error)) throw std::runtime_error("an instance did not start: " + error);
      if (!iLayout.instances.empty()) Pin(instance->Pid(), {iLayout.instances[static_cast<std::size_t>(i)]});
      addresses.push_back(instance->Url().substr(std::string("http://").size()));
      instances.push_back(std::move(instance));
    }
    balancer = std::make_unique<MOXHaproxyProcess>(addresses, iLayout.balancer);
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
    if (!layout.rest.empty())
      for (pid_t process : ServerProcesses(cluster.PostmasterPid())) Pin(process, layout.rest);
    {
      const OnProcessors onTheRest(layout.rest);
      writers = std::make_unique<MOXBenchKeptThreads>(kWriters);
    }
    one = std::make_unique<Team>(NewDatabase("bench_one"), 1, layout);
    three = std::make_unique<Team>(NewDatabase("bench_three"), kMostInstances, layout);
    MOXAdpPublicSecurityServices::SetSecurityContext(kContext, "bench");
    session->AddReference(kReferenceId, {{"revision", "A"}, {"PLM_ExternalID", "Bench reference"}});
    MOXPLMSession::SetCurrent(session);
    object = MOXBaseUnknown_var(MOXIInstance_var(session->FindObject(kReferenceId)));
    for (int t = 0; t < kWriters; ++t) services.push_back(MOXBenchPlugin::Services());
    // The memory columns: a first pass under the scale-out test's writers, before the timed rounds.
    Run(*three, kMemoryWriters);
    threePeak = three->PeakOfAnInstance();
    Run(*one, kMemoryWriters);
    onePeak = one->PeakOfAnInstance();
  }

  std::string NewDatabase(const std::string& iName) {
    std::string error;
    if (!cluster.Sql("CREATE DATABASE " + iName + " TEMPLATE template0 ENCODING 'UTF8'", error))
      throw std::runtime_error("cannot make a database: " + error);
    return cluster.Uri(iName);
  }

  // The host's settings point at iTeam's balancer; kCalls create-and-attach calls from iWriters.
  void Run(const Team& iTeam, int iWriters) {
    HLMSysTSSetArg("Url", iTeam.balancer->Url().c_str());
    HLMSysTSSetArg("HttpCAFile", iTeam.balancer->CertificateFile().c_str());
    writers->Run(iWriters, kCalls, [this](int t, int) {
      MOXUnicodeString title;
      MOXIDesignQualityResult_var result;
      if (services[t]->CreateAndAttachDesignQualityResult(title, "BENCHPROFILE", content, object, result) < 0)
        throw std::runtime_error("create and attach through the balancer failed");
    });
  }

  Layout layout;
  MOXPostgresCluster cluster;
  std::unique_ptr<MOXBenchKeptThreads> writers;
  std::unique_ptr<Team> one;
  std::unique_ptr<Team> three;
  double onePeak = -1;
  double threePeak = -1;
  std::shared_ptr<MOXPLMSession> session;
  MOXBaseUnknown_var object;
  MOXUnicodeString content{R"({"T":{"physicalid":"T","G/R":{"c":{"Title":"t","Status":"Pass","Weight":"1"}}}})"};
  std::vector<MOXIDesignQualityResultServices_var> services;
};

MOXBenchPair PrepareScaleOut() {
  auto data = std::make_shared<TeamData>();
  MOXBenchPair pair;
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) data->Run(*data->three, kWriters);
  };
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) data->Run(*data->one, kWriters);
  };
  pair.oursPeakAfter = [data] { return data->threePeak; };
  pair.anchorPeakAfter = [data] { return data->onePeak; };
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
  c.anchorName = "the same through HAProxy to 1 instance; PostgreSQL, TLS at the balancer; peak under " +
                 std::to_string(kMemoryWriters) + " writers";
  c.wallClock = true;
  c.prepare = [] { return PrepareScaleOut(); };
  return {c};
}
