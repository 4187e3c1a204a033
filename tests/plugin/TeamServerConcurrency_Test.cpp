// A team's server on this machine: PostgreSQL, three instances of the reference server over one
// database and HAProxy in front of them with the configuration that ships in deploy/haproxy/. Eight
// writers create and attach through the balancer with the loaded plugin, as hosts do, while an
// instance, the database or the database's primary goes away. Afterwards every write that was
// answered as done is stored, once and whole.
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HLMSysTSGetArg.h"
#include "MOXAuthoringServerProcess.h"
#include "MOXHaproxyProcess.h"
#include "MOXPostgresCluster.h"
#include "MOXServicesTest.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWriters = 8;
constexpr int kInstances = 3;
// Every wait of these tests ends by then; a run that needs longer has failed.
constexpr std::chrono::seconds kPatience{15};
// After a failure a writer waits this long before its next request, as a client that honours
// Retry-After would, only shorter: the gap it sees is the server side's, not its own.
constexpr milliseconds kPause{10};

double Seconds(Clock::duration iDuration) { return std::chrono::duration<double>(iDuration).count(); }

// What one attempt was written with; read back, a stored result must hold the same.
struct Written {
  std::string title;
  std::string content;
  int weight = 0;
};

// What one writer was told.
struct WriterLog {
  std::vector<Written> attempts;                             // every create asked, answered or not
  std::map<std::string, Written> created;                    // by name: the create was answered done
  std::map<std::string, MOXIDesignQualityResult_var> unattached;  // created, attach not answered done
  std::vector<Clock::time_point> answeredDone;               // when each write was answered done
  int failures = 0;                                          // writes answered as failed
};

class TeamServerTest : public MOXSessionServicesTest {
 protected:
  void TearDown() override {
    StopWriters();
    mBalancer.reset();
    mInstances.clear();
    MOXSessionServicesTest::TearDown();
  }

  // Instances over iDatabaseUri, and the balancer in front; the plugin's host arguments point at
  // the balancer.
  void StartServers(const std::string& iDatabaseUri) {
    std::vector<std::string> addresses;
    for (int i = 0; i < kInstances; ++i) {
      auto instance = std::make_unique<MOXAuthoringServerProcess>(iDatabaseUri);
      std::string error;
      ASSERT_TRUE(instance->Start(error)) << error;
      addresses.push_back(instance->Url().substr(std::string("http://").size()));
      mInstances.push_back(std::move(instance));
    }
    mBalancer = std::make_unique<MOXHaproxyProcess>(addresses);
    std::string error;
    ASSERT_TRUE(mBalancer->Start(error)) << error;
    HLMSysTSSetArg("Url", mBalancer->Url().c_str());
    HLMSysTSSetArg("HttpCAFile", mBalancer->CertificateFile().c_str());
  }

  void StartWriters() {
    mLogs.assign(kWriters, {});
    for (int w = 0; w < kWriters; ++w) mThreads.emplace_back([this, w] { Write(w, mLogs[w]); });
  }

  void StopWriters() {
    mStop = true;
    for (std::thread& thread : mThreads) thread.join();
    mThreads.clear();
  }

  // Waits until the writers have been answered iMore more writes as done than now, and at least
  // iAtLeast has passed. False when that did not come within kPatience.
  bool WaitForWrites(int iMore, Clock::duration iAtLeast = {}) {
    const Clock::time_point from = Clock::now();
    const int target = mDone.load() + iMore;
    while (mDone.load() < target || Clock::now() - from < iAtLeast) {
      if (Clock::now() - from > kPatience) return false;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
  }

  // Creates and attaches results to "T" until told to stop; a failed attach of a created result is
  // asked again.
  void Write(int iWriter, WriterLog& ioLog) {
    for (int i = 0; !mStop; ++i) {
      Written one;
      one.weight = iWriter * 100000 + i + 1;
      one.title = "Team " + std::to_string(iWriter) + "/" + std::to_string(i) + " \xc3\xa9";
      one.content = R"({"T":{"physicalid":"T","G/R":{"c":{"Title":")" + one.title +
                    R"(","Status":"Pass","Weight":")" + std::to_string(one.weight) + R"("}}}})";
      ioLog.attempts.push_back(one);
      MOXUnicodeString title(one.title);
      MOXIDesignQualityResult_var result;
      if (MOXFailed(mServices->CreateDesignQualityResult(title, MOXUnicodeString("W"), MOXUnicodeString(one.content),
                                                         result))) {
        Failed(ioLog);
        continue;
      }
      MOXUnicodeString name;
      result->GetName(name);
      ioLog.created.emplace(name.UTF8(), one);
      Done(ioLog);
      ioLog.unattached.emplace(name.UTF8(), result);
      while (!mStop) {
        if (MOXSucceeded(mServices->AttachDesignQualityResult(MOXBaseUnknown_var(Object("T")), result))) {
          ioLog.unattached.erase(name.UTF8());
          Done(ioLog);
          break;
        }
        Failed(ioLog);
      }
    }
  }

  void Done(WriterLog& ioLog) {
    ioLog.answeredDone.push_back(Clock::now());
    ++mDone;
  }
  static void Failed(WriterLog& ioLog) {
    ++ioLog.failures;
    std::this_thread::sleep_for(kPause);
  }

  // The longest time any writer went without a write answered as done, from iFrom to iTo.
  Clock::duration LongestGap(Clock::time_point iFrom, Clock::time_point iTo) const {
    Clock::duration longest{};
    for (const WriterLog& log : mLogs) {
      Clock::time_point last = iFrom;
      for (const Clock::time_point done : log.answeredDone) {
        if (done < iFrom || done > iTo) continue;
        longest = std::max(longest, done - last);
        last = done;
      }
      longest = std::max(longest, iTo - last);
    }
    return longest;
  }

  // The longest time from iFrom until a writer's first write answered as done after it.
  Clock::duration LongestUntilServed(Clock::time_point iFrom) const {
    Clock::duration longest{};
    for (const WriterLog& log : mLogs) {
      const auto first = std::lower_bound(log.answeredDone.begin(), log.answeredDone.end(), iFrom);
      longest = std::max(longest, first == log.answeredDone.end() ? kPatience : *first - iFrom);
    }
    return longest;
  }

  int DoneBefore(Clock::time_point iWhen) const {
    int done = 0;
    for (const WriterLog& log : mLogs)
      done += static_cast<int>(std::lower_bound(log.answeredDone.begin(), log.answeredDone.end(), iWhen) -
                               log.answeredDone.begin());
    return done;
  }

  // After the writers stopped: every create answered as done is stored once, whole, and attached
  // (the attaches not answered are asked now, against servers that are all well); nothing is
  // attached twice or half-written, and nothing but what a writer asked for.
  void ExpectEveryAnsweredWriteStoredOnce() {
    std::map<std::string, Written> created;
    std::map<std::string, Written> asked;  // by title
    int failures = 0;
    for (WriterLog& log : mLogs) {
      failures += log.failures;
      created.insert(log.created.begin(), log.created.end());
      for (const Written& one : log.attempts) asked.emplace(one.title, one);
      for (const auto& [name, result] : log.unattached)
        EXPECT_TRUE(MOXSucceeded(mServices->AttachDesignQualityResult(MOXBaseUnknown_var(Object("T")), result)))
            << "answered as created, but cannot be attached: " << name;
    }
    RecordProperty("answered_creates", static_cast<int>(created.size()));
    RecordProperty("answered_failures", failures);

    MOXListValMOXIDesignQualityResult_var list;
    ASSERT_GE(mServices->GetListOfAttachedDesignQualityResult(MOXBaseUnknown_var(Object("T")), nullptr,
                                                              MOXUnicodeString(""), list),
              0);
    std::set<std::string> names;
    std::set<std::string> titles;
    for (const MOXIDesignQualityResult_var& result : list) {
      MOXUnicodeString name, title, content;
      result->GetName(name);
      result->GetTitle(title);
      result->GetDesignQualityResultContent(content);
      EXPECT_TRUE(names.insert(name.UTF8()).second) << "listed twice: " << name.UTF8();
      // A request carried out twice would be stored under a second name.
      EXPECT_TRUE(titles.insert(title.UTF8()).second) << "stored twice: " << title.UTF8();
      const auto one = asked.find(title.UTF8());
      if (one == asked.end()) {
        ADD_FAILURE() << "stored, but never asked for: " << title.UTF8();
        continue;
      }
      std::string text = content.UTF8();
      std::erase(text, '\\');  // the "print" answer keeps the backslashes that escape its quotes
      EXPECT_EQ(text, one->second.content) << name.UTF8();
      int weight = -1;
      EXPECT_GE(mServices->GetElementWeightFromDesignQualityResult(result, MOXUnicodeString("T"), true, weight), 0);
      EXPECT_EQ(weight, one->second.weight) << name.UTF8();
    }
    for (const auto& [name, one] : created)
      EXPECT_TRUE(names.count(name)) << "answered as created, but lost: " << name << " (" << one.title << ")";
  }

  std::vector<std::unique_ptr<MOXAuthoringServerProcess>> mInstances;
  std::unique_ptr<MOXHaproxyProcess> mBalancer;
  std::vector<WriterLog> mLogs;
  std::vector<std::thread> mThreads;
  std::atomic<bool> mStop{false};
  std::atomic<int> mDone{0};
};

// The instance's own answer to GET /health, or to a create asked of it directly.
httplib::Result Health(const MOXAuthoringServerProcess& iInstance) {
  httplib::Client http(iInstance.Url());
  http.set_read_timeout(5);
  return http.Get("/health");
}
httplib::Result CreateDirectly(const MOXAuthoringServerProcess& iInstance, const std::string& iName) {
  httplib::Client http(iInstance.Url());
  http.set_read_timeout(5);
  return http.Post("/kpi/designquality/authoring", {{"SecurityContext", "Designer.Org.Space"}},
                   R"({"action":"create","name":")" + iName +
                       R"(","revision":"A","type":"DesignQualityResult","policy":"P","attributes":[]})",
                   "application/json");
}

TEST_F(TeamServerTest, AnInstanceKilledUnderLoadLosesNoAnsweredWrite) {
  MOXPostgresCluster* cluster = MOXPostgresCluster::Shared();
  MOX_REQUIRE_POSTGRES(cluster);
  const std::string database = cluster->NewDatabase("scaleout");
  ASSERT_FALSE(database.empty());
  StartServers(database);
  if (HasFatalFailure()) return;

  const Clock::time_point started = Clock::now();
  StartWriters();
  ASSERT_TRUE(WaitForWrites(200)) << "the writers were not served";
  const Clock::time_point killed = Clock::now();
  mInstances[1]->Stop(SIGKILL);
  // Long enough for the health checks to have taken it out, and for many writes after that.
  ASSERT_TRUE(WaitForWrites(400, std::chrono::seconds(1))) << "the writers were not served after the kill";
  StopWriters();
  const Clock::time_point stopped = Clock::now();

  const Clock::duration gap = LongestGap(started, stopped);
  RecordProperty("longest_gap_ms", static_cast<int>(std::chrono::duration_cast<milliseconds>(gap).count()));
  RecordProperty("answered_before_kill", DoneBefore(killed));
  EXPECT_LT(Seconds(gap), 2.0) << "a writer waited that long for an answer";
  ExpectEveryAnsweredWriteStoredOnce();
}

TEST_F(TeamServerTest, TheDatabaseStoppedAndStartedAgainUnderLoad) {
  MOX_REQUIRE_POSTGRES(MOXPostgresCluster::Programs());
  MOXPostgresCluster cluster;
  std::string error;
  ASSERT_TRUE(cluster.Start(error)) << error;
  const std::string database = cluster.NewDatabase("restart");
  ASSERT_FALSE(database.empty());
  StartServers(database);
  if (HasFatalFailure()) return;

  StartWriters();
  ASSERT_TRUE(WaitForWrites(200)) << "the writers were not served";
  cluster.Stop(MOXPostgresCluster::Mode::Fast);

  // While it is down: each instance says so, on its health check and to a write, in the service's
  // error form; so does the balancer.
  for (std::size_t i = 0; i < mInstances.size(); ++i) {
    const Clock::time_point from = Clock::now();
    httplib::Result health = Health(*mInstances[i]);
    while (health && health->status == 200 && Clock::now() - from < kPatience) health = Health(*mInstances[i]);
    ASSERT_TRUE(health) << "instance " << i << " gave no answer to GET /health";
    EXPECT_EQ(health->status, 503) << "instance " << i;
    const httplib::Result write = CreateDirectly(*mInstances[i], "while-down-" + std::to_string(i));
    ASSERT_TRUE(write) << "instance " << i << " gave no answer to a create";
    EXPECT_EQ(write->status, 503) << "instance " << i << ": " << write->body;
    EXPECT_EQ(write->get_header_value("Content-Type").rfind("application/json", 0), 0u) << write->body;
    EXPECT_EQ(write->body.rfind("{\"error\":", 0), 0u) << write->body;
    EXPECT_TRUE(write->has_header("Retry-After")) << write->body;
  }
  {
    httplib::SSLClient http("127.0.0.1", std::stoi(mBalancer->Url().substr(mBalancer->Url().rfind(':') + 1)));
    http.set_ca_cert_path(mBalancer->CertificateFile().c_str());
    http.set_read_timeout(5);
    const httplib::Result write = http.Post("/kpi/designquality/authoring", {{"SecurityContext", "Designer.Org.Space"}},
                                            R"({"action":"create","name":"through","revision":"A",)"
                                            R"("type":"DesignQualityResult","policy":"P","attributes":[]})",
                                            "application/json");
    ASSERT_TRUE(write) << "the balancer gave no answer to a create: " << httplib::to_string(write.error());
    EXPECT_EQ(write->status, 503) << write->body;
    EXPECT_EQ(write->body.rfind("{\"error\":", 0), 0u) << write->body;
  }
  std::this_thread::sleep_for(milliseconds(300));  // the writers keep asking meanwhile

  ASSERT_TRUE(cluster.Start(error)) << error;
  const Clock::time_point back = Clock::now();
  // Each instance serves again by itself, soon.
  for (std::size_t i = 0; i < mInstances.size(); ++i) {
    httplib::Result write = CreateDirectly(*mInstances[i], "after-" + std::to_string(i));
    while ((!write || write->status != 200) && Clock::now() - back < kPatience) {
      std::this_thread::sleep_for(milliseconds(20));
      write = CreateDirectly(*mInstances[i], "after-" + std::to_string(i));
    }
    ASSERT_TRUE(write && write->status == 200) << "instance " << i << " does not serve again";
    const httplib::Result health = Health(*mInstances[i]);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << "instance " << i;
  }
  const Clock::duration instancesBack = Clock::now() - back;
  ASSERT_TRUE(WaitForWrites(200)) << "the writers were not served after the database came back";
  StopWriters();

  const Clock::duration writersBack = LongestUntilServed(back);
  RecordProperty("instances_back_ms", static_cast<int>(std::chrono::duration_cast<milliseconds>(instancesBack).count()));
  RecordProperty("writers_back_ms", static_cast<int>(std::chrono::duration_cast<milliseconds>(writersBack).count()));
  EXPECT_LT(Seconds(instancesBack), 2.0) << "the instances took that long to serve again";
  EXPECT_LT(Seconds(writersBack), 2.0) << "a writer behind the balancer took that long to be served again";
  ExpectEveryAnsweredWriteStoredOnce();
}

TEST_F(TeamServerTest, ThePrimaryKilledAndItsSynchronousStandbyPromoted) {
  MOX_REQUIRE_POSTGRES(MOXPostgresCluster::Programs());
  // Every commit waits until the standby has it: what was answered before the kill is on the standby.
  MOXPostgresCluster::Settings primarySettings;
  primarySettings.configLines = {"synchronous_standby_names = '*'", "synchronous_commit = on"};
  MOXPostgresCluster primary(primarySettings);
  std::string error;
  ASSERT_TRUE(primary.Start(error)) << error;
  MOXPostgresCluster::Settings standbySettings;
  standbySettings.standbyOf = &primary;
  // Once promoted it has no standby of its own to wait for (the copied settings name one).
  standbySettings.configLines = {"synchronous_standby_names = ''"};
  MOXPostgresCluster standby(standbySettings);
  ASSERT_TRUE(standby.Start(error)) << error;
  // It counts once it streams as the synchronous standby.
  const Clock::time_point from = Clock::now();
  std::optional<std::string> state;
  while ((state = primary.Sql("SELECT sync_state FROM pg_stat_replication", error)) != "sync" &&
         Clock::now() - from < kPatience)
    std::this_thread::sleep_for(milliseconds(20));
  ASSERT_EQ(state, "sync") << error;
  // Made once the standby follows: until then, every commit would wait for one.
  const std::string database = primary.NewDatabase("failover");
  ASSERT_FALSE(database.empty());

  // libpq tries the hosts in turn and keeps the one that takes writes.
  const std::size_t at = std::string("postgresql:///").size();
  const std::string name = database.substr(at, database.find('?') - at);
  StartServers("postgresql:///" + name + "?host=" + primary.SocketDirectory().string() + "," +
               standby.SocketDirectory().string() + "&port=" + std::to_string(primary.Port()) + "," +
               std::to_string(standby.Port()) + "&user=" + MOXPostgresCluster::kUser +
               "&target_session_attrs=read-write&connect_timeout=2");
  if (HasFatalFailure()) return;

  StartWriters();
  ASSERT_TRUE(WaitForWrites(200)) << "the writers were not served";
  const Clock::time_point killed = Clock::now();
  primary.KillPostmaster();
  // What an operator (or a cluster manager) does: promote the standby.
  ASSERT_TRUE(standby.Promote(error)) << error;
  const Clock::time_point promoted = Clock::now();
  ASSERT_TRUE(WaitForWrites(200)) << "the writers were not served by the new primary";
  StopWriters();

  RecordProperty("answered_before_kill", DoneBefore(killed));
  RecordProperty("writers_back_ms",
                 static_cast<int>(std::chrono::duration_cast<milliseconds>(LongestUntilServed(promoted)).count()));
  EXPECT_EQ(standby.Sql("SELECT pg_is_in_recovery()", error), "f") << error;
  ExpectEveryAnsweredWriteStoredOnce();
}

}  // namespace
