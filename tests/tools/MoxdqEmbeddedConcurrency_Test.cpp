// moxdq processes writing to one embedded database at once.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MOXDqChild.h"
#include "MOXDqEmbeddedTest.h"

namespace {

// Other moxdq processes that write to the same embedded database while the demo runs keep every
// result they were told was created.
TEST_F(MoxdqEmbedded, WritersBesideTheDemoLoseNothing) {
  constexpr int kWriters = 3;
  constexpr int kCreatesEach = 6;
  const std::unique_ptr<MOXDqChild> demo = Moxdq({"demo"}).Start();
  std::vector<std::vector<std::string>> made(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kCreatesEach; ++i) {
        const MOXDqRun created =
            Moxdq({"create", "--json", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox}).Run();
        rapidjson::Document answer;
        answer.Parse(created.out.c_str());
        if (created.exitCode == 0 && answer.IsObject() && answer.HasMember("name"))
          made[w].push_back(answer["name"].GetString());
      }
    });
  for (std::thread& writer : writers) writer.join();
  const MOXDqRun demoRun = demo->Finish("");
  EXPECT_EQ(demoRun.exitCode, 0) << demoRun.err;

  const MOXDqRun listed = Moxdq({"list", "--json", kGearbox}).Run();
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  std::size_t answered = 0;
  for (const std::vector<std::string>& names : made)
    for (const std::string& name : names) {
      ++answered;
      EXPECT_NE(listed.out.find(name), std::string::npos) << "result " << name << " was lost";
    }
  EXPECT_GT(answered, 0u) << "no writer got a create through";
}

}  // namespace
