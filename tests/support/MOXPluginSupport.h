#pragma once
// Reaching the plugin as a host does: load it once, make its components by name, read its trace.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "MOXIDesignQualityResult.h"
#include "MOXIDesignQualityResultServices.h"
#include "MOXTrace.h"

// Loads the plugin (MOXPluginModule; only the first call loads); the failure
// carries the loader's message.
::testing::AssertionResult MOXLoadPlugin();

// The two components made by name and asked for their interface; null handles when creation failed.
MOXIDesignQualityResult_var MOXMakeResult();
MOXIDesignQualityResultServices_var MOXMakeServices();

// Records the lines of the plugin's channel "MOXDesignQualityResultTrace" while it lives.
class MOXPluginTrace {
 public:
  MOXPluginTrace();
  std::vector<std::string> Lines() const { return mCapture.Lines(); }
  void Clear() { mCapture.Clear(); }

 private:
  MOXTraceCapture mCapture;
};

// Fixture of tests that go through the host's path with the trace off, as a host that does not
// trace runs: the plugin is loaded.
class MOXPluginTestUntraced : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MOXLoadPlugin()); }
};

// The same with the trace captured from the start of each test (which switches it on).
class MOXPluginTest : public MOXPluginTestUntraced {
 protected:
  MOXPluginTrace mTrace;
};

// A test of one result and the services component that weighs it, made in SetUp over PluginTest
// (traced or not).
template <class PluginTest>
class MOXPluginResultTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (this->HasFatalFailure()) return;
    mServices = MOXMakeServices();
    mResult = MOXMakeResult();
    ASSERT_TRUE(!!mServices && !!mResult);
  }

  MOXIDesignQualityResultServices_var mServices;
  MOXIDesignQualityResult_var mResult;
};
