// moxdq without --url: the reference server runs inside it, over a database in the data folder; and
// the demo, which must leave that folder as it found it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MOXDqChild.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGearbox = "GBX-1000 Gearbox";

class MoxdqEmbedded : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }

  // moxdq with the example session and data.Path() as XDG_DATA_HOME.
  MOXDqProcess Moxdq(std::vector<std::string> iArguments) const {
    iArguments.insert(iArguments.begin(), {"--session", MOXDqExamples::Session().string()});
    MOXDqProcess process(std::move(iArguments));
    process.Set("XDG_DATA_HOME", data.Path().string());
    return process;
  }

  std::size_t Listed() const {
    const MOXDqRun run = Moxdq({"list", "--json", kGearbox}).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document listed;
    listed.Parse(run.out.c_str());
    return listed.IsArray() ? listed.Size() : 999u;
  }

  fs::path Database() const { return data.Path() / "moxdq" / "authoring.sqlite"; }

  MOXDqScratch data;
};

TEST_F(MoxdqEmbedded, KeepsResultsInTheDataFolderFromOneRunToTheNext) {
  const MOXDqRun created =
      Moxdq({"create", "--json", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox}).Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Listed(), 1u);

  rapidjson::Document answer;
  answer.Parse(created.out.c_str());
  ASSERT_TRUE(answer.IsObject()) << created.out;
  const MOXDqRun deleted = Moxdq({"delete", answer["name"].GetString()}).Run();
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(Listed(), 0u);
}

TEST_F(MoxdqEmbedded, TheDemoTellsTheWholeStoryAndLeavesTheDataFolderEmpty) {
  const MOXDqRun run = Moxdq({"demo"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  std::size_t at = 0;
  for (const char* step : {"== 1. Create", "== 2. List", "== 3. The latest", "== 4. The weight", "== 5. The report tree",
                           "== 6. Delete", "== 7. Nothing is attached"}) {
    const std::size_t found = run.out.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after byte " << at << " in\n" << run.out;
    at = found;
  }
  EXPECT_NE(run.out.find("total weight"), std::string::npos);
  EXPECT_NE(run.out.find("no result is attached to GBX-1000 Gearbox"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(data.Path())) << "the demo made the database and removes it again";
}

TEST_F(MoxdqEmbedded, TheDemoKeepsADatabaseThatWasThereAndWhatItHeld) {
  const MOXDqRun created =
      Moxdq({"create", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox}).Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const MOXDqRun run = Moxdq({"demo"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Listed(), 1u) << "the earlier result stays; the demo's own is gone";
}

TEST_F(MoxdqEmbedded, ServeAnswersUntilItIsStopped) {
  const fs::path database = data.Path() / "served.sqlite";
  MOXDqProcess process({"serve", "--port", "0", "--database", database.string()});
  const std::unique_ptr<MOXDqChild> child = process.Start();
  const std::string line = child->ReadLine();
  ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
  const std::string url = line.substr(std::string("listening on ").size());

  const MOXDqRun listed = MOXDqProcess({"--url", url, "--session", MOXDqExamples::Session().string(), "list",
                                        "--json", kGearbox})
                              .Run();
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "[]\n");

  child->Signal(SIGTERM);
  const MOXDqRun stopped = child->Finish("");
  EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
  EXPECT_TRUE(fs::exists(database));
}

}  // namespace
