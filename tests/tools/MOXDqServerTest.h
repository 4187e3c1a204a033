#pragma once
// Fixture of tests that run moxdq as a process against a reference server the test starts and names
// with --url, with the example session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"

class MOXDqServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning());
    if (!std::filesystem::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }

  // moxdq with the example session and the test's server.
  MOXDqProcess Moxdq(std::vector<std::string> iArguments) const {
    iArguments.insert(iArguments.begin(), {"--url", server.Url(), "--session", MOXDqExamples::Session().string()});
    return MOXDqProcess(std::move(iArguments));
  }

  MOXAuthoringServerFixture server;
};
