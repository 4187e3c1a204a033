// What moxdq shows of the texts a server sends back: whatever they hold, they stay on their line and
// cannot steer the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXTestHttpServer.h"

namespace {

constexpr const char* kGearbox = "GBX-1000 Gearbox";

// A "print" answer for one result, laid out as the authoring service lays it out.
std::string PrintAnswer(const std::string& iTitle, const std::string& iOwner) {
  const std::string prefix = "    to[DesignQualityResultToReference].from.";
  const std::vector<std::pair<std::string, std::string>> lines{
      {"name", "n1"},
      {"revision", "A"},
      {"physicalid", "P1"},
      {"modified", "12/22/2026 1:05:09 PM"},
      {"owner", iOwner},
      {"attribute[DesignQualityResultContent]", "{}"},
      {"attribute[PLMProfileWeakRef]", "W"},
      {"attribute[Title]", iTitle},
  };
  std::string text = "\"PLMCoreReference F624ECDAD4909B7B6C7505D5992F03DC";
  for (const auto& [select, value] : lines) text += "\\n" + prefix + select + " = " + value;
  return text + "\"";
}

class MoxdqDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }
  MOXDqRun Moxdq(std::vector<std::string> iArguments) const {
    iArguments.insert(iArguments.begin(), {"--url", server.BaseURL(), "--session", MOXDqExamples::Session().string()});
    return MOXDqProcess(std::move(iArguments)).Run();
  }
  MOXTestHttpServer server;
};

TEST_F(MoxdqDisplay, WritesControlCharactersFromTheServerAsEscapes) {
  server.SetAnswer(200, PrintAnswer("red \033[31malert\033[0m bell\a", "eve\r\nFAKE LINE"));
  for (const char* command : {"list", "latest"}) {
    const MOXDqRun run = Moxdq({command, kGearbox});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << command;
    EXPECT_EQ(run.out.find('\a'), std::string::npos) << command;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << command;
    EXPECT_NE(run.out.find("red \\x1B[31malert\\x1B[0m bell\\x07"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("eve\\x0D\\x0AFAKE LINE"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << "a header and one row:\n" << run.out;
  }
}

TEST_F(MoxdqDisplay, KeepsColumnsAlignedForTextsBeyondAscii) {
  server.SetAnswer(200, PrintAnswer("Prüfung Getriebe", "zoë"));
  const MOXDqRun run = Moxdq({"list", kGearbox});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::size_t header = run.out.find("OWNER");
  const std::size_t row = run.out.find('\n') + 1;
  // Columns are counted in characters: "Prüfung Getriebe" is 16 wide, not its 17 bytes.
  const std::string line = run.out.substr(row);
  const std::size_t owner = line.find("zoë");
  ASSERT_NE(owner, std::string::npos) << run.out;
  const std::string before = line.substr(0, owner);
  std::size_t width = 0;
  for (const char c : before)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  EXPECT_EQ(width, header) << run.out;
}

}  // namespace
