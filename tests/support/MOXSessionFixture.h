#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "MOXIInstance.h"
#include "MOXIQualityProfile.h"
#include "MOXPLMSession.h"

// A test whose PLM session is loaded from a shared data file and current while the test runs, with
// the call recorder on and empty at the start. Subclasses pick another file by overriding SessionFile.
//
// tests/data/session-small.json, the default, holds (physical ids, labels in brackets):
//   T  [Top]   rev A: I1 [Sub.1] -> R1, I4 (no attributes) -> R3
//   R1 [Sub]   rev B: I2 [Part.1] -> R2, I3 [Part.2] -> R2
//   R2 [Part]  rev C;   R3 [Bare] (no revision)
//   T2 [Other] rev A: J1 [Part.3] -> R2
//   Top-level references: T and T2.
//   P1 "Small profile": group G (rulesets R: Check A, Check B; R1: Check C, and Deep: Check D)
//                       group H (ruleset S: Check A)
//   P2 "Other profile": group G (ruleset R: Check A)
class MOXSessionFixture : public ::testing::Test {
 public:
  static constexpr const char* kSmallSession = "tests/data/session-small.json";
  static constexpr const char* kExampleSession = "examples/session.json";
  static constexpr const char* kExampleContent = "examples/result-content.json";

  // The source tree (MOX_SOURCE_DIR from the environment, else found from this file's place).
  static std::string SourcePath(const std::string& iRelative);
  static std::string ReadSourceFile(const std::string& iRelative);
  // Loads a session file of the source tree; fails the calling test with the loader's message.
  static std::shared_ptr<MOXPLMSession> LoadSession(const std::string& iRelative);

 protected:
  virtual std::string SessionFile() const { return kSmallSession; }
  void SetUp() override;
  void TearDown() override;

  // Objects and profiles of the session by physical id, as the host hands them out; null on a miss.
  MOXIInstance_var Object(const char* iPhysicalId) const;
  MOXIQualityProfile_var Profile(const char* iPhysicalId) const;

  std::shared_ptr<MOXPLMSession> mSession;
};
