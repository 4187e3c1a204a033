#pragma once
// Tests of moxdq without --url: each runs moxdq over the example session with a data folder of
// its own, where the embedded server keeps its database.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MOXDqExamples.h"
#include "MOXDqProcess.h"

inline constexpr const char* kGearbox = "GBX-1000 Gearbox";

class MoxdqEmbedded : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }

  // moxdq with the example session and data.Path() as XDG_DATA_HOME.
  MOXDqProcess Moxdq(std::vector<std::string> iArguments) const {
    iArguments.insert(iArguments.begin(), {"--session", MOXDqExamples::Session().string()});
    MOXDqProcess process(std::move(iArguments));
    process.Set("XDG_DATA_HOME", data.Path().string());
    // The demo's HTML report goes to a new folder of the temporary folder: the scratch one here.
    process.Set("TMPDIR", data.Path().string());
    return process;
  }

  std::size_t Listed() const {
    const MOXDqRun run = Moxdq({"list", "--json", kGearbox}).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document listed;
    listed.Parse(run.out.c_str());
    return listed.IsArray() ? listed.Size() : 999u;
  }

  std::filesystem::path Database() const { return data.Path() / "moxdq" / "authoring.sqlite"; }

  MOXDqScratch data;
};
