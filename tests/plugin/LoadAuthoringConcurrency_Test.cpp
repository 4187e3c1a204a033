// Load and no lost data: many threads writing through one loaded plugin against the reference
// server, and a server stopped with SIGTERM in the middle of a run and started again on its data.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringServerProcess.h"
#include "MOXPostgresCluster.h"
#include "MOXTestDatabases.h"
#include "MOXServicesTest.h"
#include "MOXSessionFixture.h"
#include "MOXTestScratch.h"
#include "MOXTestSupport.h"

namespace {

// What one result was created with; read back, it must be the same.
struct Written {
  std::string title;
  std::string content;
  int weight = 0;
};

// A content that names the reference, carries a weight of its own and text beyond ASCII. (Contents
// hold no backslash: the readers remove every one before parsing.)
std::string ContentFor(int iThread, int iIndex, int iWeight) {
  return R"({"T":{"physicalid":"T","G/R":{"c":{"Title":"t)" + std::to_string(iThread) + "-" + std::to_string(iIndex) +
         " \xc3\xa9" + R"(","Status":"Pass","Weight":")" + std::to_string(iWeight) + R"("}}}})";
}

// The "print" answer is cut without decoding: a listed content keeps the backslashes that escape its
// quotes.
std::string WithoutBackslashes(std::string iText) {
  std::erase(iText, '\\');
  return iText;
}

constexpr int kThreads = 16;
constexpr int kPerThread = 100;

class LoadTest : public MOXSessionServicesTest {
 protected:

  // Creates and attaches one result to "T"; the name once the create was answered, and whether the
  // attach was too.
  bool CreateAndAttach(int iThread, int iIndex, std::string& oName, Written& oWritten, bool& oAttached) {
    oWritten.weight = iThread * 1000 + iIndex + 1;
    oWritten.title = "Load " + std::to_string(iThread) + "/" + std::to_string(iIndex) + " \xc3\xa9";
    oWritten.content = ContentFor(iThread, iIndex, oWritten.weight);
    MOXUnicodeString title(oWritten.title);
    MOXIDesignQualityResult_var result;
    oAttached = false;
    if (MOXFailed(mServices->CreateDesignQualityResult(title, MOXUnicodeString("W"),
                                                       MOXUnicodeString(oWritten.content), result))) {
      return false;
    }
    MOXUnicodeString name;
    result->GetName(name);
    oName = name.UTF8();
    oAttached = MOXSucceeded(mServices->AttachDesignQualityResult(MOXBaseUnknown_var(Object("T")), result));
    return true;
  }

  // iWriters threads, each creating and attaching up to kPerThread results in turn. After each one,
  // iWrote(whether the create was answered, the name, what was written, whether the attach was
  // answered) says whether that writer goes on. The writers are joined when the vector goes.
  using WroteOne = std::function<bool(bool, const std::string&, const Written&, bool)>;
  [[nodiscard]] std::vector<std::jthread> StartWriters(int iWriters, const WroteOne& iWrote) {
    std::vector<std::jthread> writers;
    for (int t = 0; t < iWriters; ++t) {
      writers.emplace_back([this, iWrote, t] {
        for (int i = 0; i < kPerThread; ++i) {
          std::string name;
          Written one;
          bool attached = false;
          const bool created = CreateAndAttach(t, i, name, one, attached);
          if (!iWrote(created, name, one, attached)) break;
        }
      });
    }
    return writers;
  }

  // Everything attached to "T", by name.
  std::map<std::string, MOXIDesignQualityResult_var> Attached() {
    MOXListValMOXIDesignQualityResult_var list;
    EXPECT_GE(mServices->GetListOfAttachedDesignQualityResult(MOXBaseUnknown_var(Object("T")), nullptr,
                                                              MOXUnicodeString(""), list),
              0);
    std::map<std::string, MOXIDesignQualityResult_var> byName;
    for (const MOXIDesignQualityResult_var& result : list) {
      MOXUnicodeString name;
      result->GetName(name);
      EXPECT_TRUE(byName.emplace(name.UTF8(), result).second) << "listed twice: " << name.UTF8();
    }
    return byName;
  }

  // The listed result holds what it was written with: title, content and the weight read from it.
  void ExpectIntact(const std::string& iName, const MOXIDesignQualityResult_var& iResult, const Written& iWritten) {
    MOXUnicodeString title, content;
    iResult->GetTitle(title);
    iResult->GetDesignQualityResultContent(content);
    EXPECT_EQ(title.UTF8(), iWritten.title) << iName;
    EXPECT_EQ(WithoutBackslashes(content.UTF8()), WithoutBackslashes(iWritten.content)) << iName;
    int weight = -1;
    EXPECT_GE(mServices->GetElementWeightFromDesignQualityResult(iResult, MOXUnicodeString("T"), true, weight), 0);
    EXPECT_EQ(weight, iWritten.weight) << iName;
  }

  // The result of that name is listed and intact.
  void ExpectListedIntact(const std::map<std::string, MOXIDesignQualityResult_var>& iListed, const std::string& iName,
                          const Written& iWritten) {
    const auto found = iListed.find(iName);
    if (found == iListed.end()) {
      ADD_FAILURE() << "lost: " << iName;
      return;
    }
    ExpectIntact(iName, found->second, iWritten);
  }

  // 16 writers create and attach through the plugin; then every result is listed once, intact.
  void SixteenConcurrentWritersLoseNoResult(const MOXAuthoringServerOptions& iOptions) {
    MOXAuthoringServerFixture server(iOptions);
    ASSERT_TRUE(server.IsRunning());
    HLMSysTSSetArg("Url", server.Url().c_str());

    std::mutex mutex;
    std::map<std::string, Written> written;
    std::atomic<int> failures{0};
    std::vector<std::jthread> writers =
        StartWriters(kThreads, [&](bool iCreated, const std::string& iName, const Written& iWritten, bool iAttached) {
          if (!iCreated || !iAttached) {
            ++failures;
            return true;
          }
          const std::lock_guard<std::mutex> lock(mutex);
          written.emplace(iName, iWritten);
          return true;
        });
    writers.clear();
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(written.size(), std::size_t{kThreads * kPerThread});

    const auto listed = Attached();
    EXPECT_EQ(listed.size(), written.size());
    RecordProperty("threads", kThreads);
    RecordProperty("write_requests", static_cast<int>(2 * written.size()));
    RecordProperty("listed", static_cast<int>(listed.size()));
    for (const auto& [name, one] : written) ExpectListedIntact(listed, name, one);
  }
};

TEST_F(LoadTest, SixteenConcurrentWritersLoseNoResult) { SixteenConcurrentWritersLoseNoResult({}); }

TEST_F(LoadTest, SixteenConcurrentWritersLoseNoResultOnPostgres) {
  MOX_REQUIRE_POSTGRES(MOXPostgresCluster::Shared());
  SixteenConcurrentWritersLoseNoResult(MOXOnDatabase(MOXTestDatabase::Postgres));
}

TEST_F(LoadTest, EveryAnsweredWriteOutlivesASigtermInTheMiddleOfARun) {
  const MOXTestScratch scratch("moxdq-load");
  const std::filesystem::path& folder = scratch.Path();
  ASSERT_FALSE(folder.empty()) << "cannot make a scratch folder";
  MOXAuthoringServerProcess server((folder / "authoring.sqlite").string());
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  HLMSysTSSetArg("Url", server.Url().c_str());

  constexpr int kWriters = 8;
  std::mutex mutex;
  std::map<std::string, Written> created;   // the create was answered
  std::map<std::string, bool> connected;    // ... and so was the connect
  std::atomic<int> answered{0};
  std::vector<std::jthread> writers =
      StartWriters(kWriters, [&](bool iCreated, const std::string& iName, const Written& iWritten, bool iAttached) {
        if (!iCreated) return false;  // the server has gone
        ++answered;
        const std::lock_guard<std::mutex> lock(mutex);
        created.emplace(iName, iWritten);
        if (iAttached) connected.emplace(iName, true);
        return iAttached;
      });
  // Stop the server once a third of the run has been answered (or the writers have all finished).
  for (int i = 0; i < 60000 && answered.load() < kWriters * kPerThread / 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  writers.clear();
  EXPECT_LT(answered.load(), kWriters * kPerThread) << "the stop came after the run";

  ASSERT_TRUE(server.Start(error)) << error;
  HLMSysTSSetArg("Url", server.Url().c_str());
  const auto listed = Attached();
  RecordProperty("answered_creates", static_cast<int>(created.size()));
  RecordProperty("answered_connects", static_cast<int>(connected.size()));
  RecordProperty("listed_after_restart", static_cast<int>(listed.size()));
  // Every connect that was answered is there, whole.
  for (const auto& [name, ignored] : connected) ExpectListedIntact(listed, name, created.at(name));
  // Nothing is listed that was not created, and nothing listed is half-written.
  for (const auto& [name, result] : listed) {
    const auto found = created.find(name);
    if (found == created.end()) {
      ADD_FAILURE() << "listed but never answered as created: " << name;
      continue;
    }
    ExpectIntact(name, result, found->second);
  }
  // Every create that was answered exists, connected or not: its delete finds it.
  for (const auto& [name, one] : created) {
    if (listed.count(name)) continue;
    MOXIDesignQualityResult_var result = MOXMakeResult();
    result->SetName(MOXUnicodeString(name));
    result->SetRevision(MOXUnicodeString("A"));
    EXPECT_GE(mServices->DeleteDesignQualityResult(result), 0) << "created but gone: " << name;
  }
  server.Stop(SIGTERM);
}

}  // namespace
