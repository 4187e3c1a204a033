// The server's size options, as moxdq-authoring-server and moxdq serve take them: bytes, or a whole
// number with KiB, MiB or GiB; every other spelling refused in one line, exit 2. A size that is
// read shows in the refusal of an in-flight limit below the largest body (exit 1, nothing served).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MOXCaseName.h"
#include "MOXDqProcess.h"

namespace {

struct SizeCase {
  const char* text;
  std::optional<std::string> bytes;  // what it is read as; nothing: refused
  const char* saying = "";           // part of the refusal
};
MOX_PRINTS_CASE_AS(SizeCase, std::string("\"") + iCase.text + "\"")

const char* const kLargestBody = "18446744073709551615";  // the most a size takes here: any limit is below

// Runs each program that takes the server's options with iOptions and a database that keeps nothing.
std::vector<std::pair<std::string, MOXDqRun>> RunEachProgram(const std::vector<std::string>& iOptions) {
  std::vector<std::pair<std::string, MOXDqRun>> runs;
  for (const auto& [program, command] : {std::pair<std::string, std::vector<std::string>>{"moxdq-authoring-server", {}},
                                         {"moxdq", {"serve"}}}) {
    std::vector<std::string> arguments = command;
    arguments.insert(arguments.end(), {"-d", ":memory:", "-p", "0"});
    arguments.insert(arguments.end(), iOptions.begin(), iOptions.end());
    runs.emplace_back(program, MOXDqProcess(arguments, program).Run());
  }
  return runs;
}

class SizeOptions : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeOptions, AreReadAsBytesOrRefusedInOneLine) {
  const SizeCase& c = GetParam();
  for (const auto& [program, run] : RunEachProgram({"--max-body", kLargestBody, "--max-in-flight", c.text})) {
    EXPECT_TRUE(run.out.empty()) << program << ": " << run.out;
    if (c.bytes) {
      EXPECT_EQ(run.exitCode, 1) << program << ": " << run.err;
      EXPECT_NE(run.err.find("the in-flight limit (" + *c.bytes + " bytes)"), std::string::npos) << program << ": " << run.err;
    } else {
      EXPECT_EQ(run.exitCode, 2) << program << ": " << run.err;
      EXPECT_EQ(run.err.rfind(program + ": --max-in-flight: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.saying), std::string::npos) << program << ": " << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << program << ": " << run.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Server, SizeOptions,
    ::testing::Values(SizeCase{"0", "0"}, SizeCase{"4096", "4096"}, SizeCase{"7B", "7"},
                      SizeCase{"128MiB", "134217728"}, SizeCase{"128mib", "134217728"},
                      SizeCase{"64 KiB", "65536"}, SizeCase{"3GiB", "3221225472"},
                      SizeCase{"17179869183GiB", "18446744072635809792"},
                      SizeCase{"128MB", std::nullopt, "write 128MiB or 128000000"},
                      SizeCase{"128k", std::nullopt, "write 128KiB or 128000"},
                      SizeCase{"2G", std::nullopt, "write 2GiB or 2000000000"},
                      SizeCase{"1.5GiB", std::nullopt, "whole numbers only"},
                      SizeCase{"", std::nullopt, "no size given"},
                      SizeCase{"-5", std::nullopt, "\"-5\" is no size"},
                      SizeCase{"+5", std::nullopt, "\"+5\" is no size"},
                      SizeCase{"0x10", std::nullopt, "unknown unit \"x10\""},
                      SizeCase{"12 parsecs", std::nullopt, "unknown unit \"parsecs\""},
                      SizeCase{"18446744073709551616", std::nullopt, "is more than the most it takes"},
                      SizeCase{"17179869184GiB", std::nullopt, "is more than the most it takes"},
                      SizeCase{"99999999999999999999999KiB", std::nullopt, "is more than the most it takes"}));

// A size option's own range is told in units.
TEST(SizeOptions, TheHeaderLimitsRangeIsToldInUnits) {
  for (const auto& [text, saying] : {std::pair<const char*, const char*>{"1023", "is less than the least it takes, 1KiB"},
                                     {"17MiB", "is more than the most it takes, 16MiB"}}) {
    for (const auto& [program, run] : RunEachProgram({"--max-header", text})) {
      EXPECT_EQ(run.exitCode, 2) << program << ": " << run.err;
      EXPECT_NE(run.err.find(std::string("--max-header: \"") + text + "\" " + saying), std::string::npos)
          << program << ": " << run.err;
    }
  }
}

// Help says what a size takes, and shows the defaults in units. CLI11 shows a default as
// "SIZE=1GiB" (2.3, Debian 12) or "SIZE [1GiB]" (2.4, Debian 13).
TEST(SizeOptions, HelpSaysWhatASizeTakes) {
  for (const auto& [program, command] :
       {std::pair<std::string, std::vector<std::string>>{"moxdq-authoring-server", {"--help"}},
        {"moxdq", {"help", "serve"}}}) {
    const MOXDqRun run = MOXDqProcess(command, program).Run();
    EXPECT_EQ(run.exitCode, 0) << program << ": " << run.err;
    for (const auto& [option, byDefault] :
         {std::pair<std::string, std::string>{"--max-in-flight", "1GiB"}, {"--max-body", "64MiB"},
          {"--max-header", "16KiB"}, {"--max-answer", "256MiB"}}) {
      const std::string named = option + " SIZE";
      const bool shown = run.out.find(named + "=" + byDefault + " ") != std::string::npos ||
                         run.out.find(named + " [" + byDefault + "]") != std::string::npos;
      EXPECT_TRUE(shown) << program << " lacks " << named << " with " << byDefault << ":\n" << run.out;
    }
    EXPECT_NE(run.out.find("bytes, or a whole number with KiB, MiB or GiB"), std::string::npos) << program;
  }
}

}  // namespace
