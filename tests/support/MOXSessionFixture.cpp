/*
 * Loads a session file from the source tree and makes it the process's current one for the length
 * of a test, with the call recorder cleared and on. TearDown undoes this, so that neither session
 * nor recorded calls reach the next test.
 */
#include "MOXSessionFixture.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "MOXKweCallRecorder.h"
#include "MOXPLMSessionLoader.h"

std::string MOXSessionFixture::SourcePath(const std::string& iRelative) {
  const char* fromEnvironment = std::getenv("MOX_SOURCE_DIR");
  // An empty variable counts as unset. The three parent_path calls strip the file name, "support"
  // and "tests".
  const std::filesystem::path root = fromEnvironment && *fromEnvironment
                                         ? std::filesystem::path(fromEnvironment)
                                         : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return (root / iRelative).string();
}

// A file that cannot be opened gives an empty string, not a test failure.
std::string MOXSessionFixture::ReadSourceFile(const std::string& iRelative) {
  std::ifstream file(SourcePath(iRelative), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::shared_ptr<MOXPLMSession> MOXSessionFixture::LoadSession(const std::string& iRelative) {
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  const MOXResult rc = MOXPLMSessionLoader::LoadFile(SourcePath(iRelative), session, error);
  // EXPECT, because gtest's ASSERT macros need a function returning void; SetUp stops on a null
  // session itself.
  EXPECT_GE(rc, 0) << error;
  return session;
}

void MOXSessionFixture::SetUp() {
  mSession = LoadSession(SessionFile());
  ASSERT_TRUE(mSession);
  MOXPLMSession::SetCurrent(mSession);
  MOXKweCallRecorder::Clear();
  MOXKweCallRecorder::SetEnabled(true);
}

void MOXSessionFixture::TearDown() {
  MOXKweCallRecorder::SetEnabled(false);
  MOXKweCallRecorder::Clear();
  MOXPLMSession::SetCurrent(nullptr);
}

MOXIInstance_var MOXSessionFixture::Object(const char* iPhysicalId) const {
  return MOXIInstance_var(mSession ? mSession->FindObject(iPhysicalId) : nullptr);
}

MOXIQualityProfile_var MOXSessionFixture::Profile(const char* iPhysicalId) const {
  return MOXIQualityProfile_var(mSession ? mSession->FindProfile(iPhysicalId) : nullptr);
}
