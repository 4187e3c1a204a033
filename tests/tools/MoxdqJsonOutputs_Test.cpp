// Every --json output of every command, successes and failures alike, is strict JSON (no NaN, no
// Infinity, no missing value) in which every number is finite: what a pipeline parses must parse.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <string>
#include <vector>

#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqReportTest.h"

namespace {

// Where iValue holds a number that is not finite, its path; empty when none does.
std::string NonFinite(const rapidjson::Value& iValue, const std::string& iPath = "") {
  // GetDouble also converts integers, so one test covers every kind of number, and only a value
  // that is not finite hands its path back.
  if (iValue.IsNumber()) return std::isfinite(iValue.GetDouble()) ? "" : iPath;
  if (iValue.IsArray()) {
    // The path grows on the way down: for {"nodes": [{"score": x}]} the calls carry ".nodes", then
    // ".nodes[0]", then ".nodes[0].score". The first hit ends the walk, so one bad number is named
    // even when there are several.
    for (rapidjson::SizeType i = 0; i < iValue.Size(); ++i) {
      if (std::string at = NonFinite(iValue[i], iPath + "[" + std::to_string(i) + "]"); !at.empty()) return at;
    }
  }
  if (iValue.IsObject()) {
    for (const auto& member : iValue.GetObject()) {
      if (std::string at = NonFinite(member.value, iPath + "." + member.name.GetString()); !at.empty()) return at;
    }
  }
  return "";
}

// Each line of iText (one JSON text per line, or one text over several lines) parsed with no flag
// that would let NaN, Infinity or a trailing comma through.
void ExpectStrictJson(const std::string& iText, const char* iStream) {
  SCOPED_TRACE(iStream);
  // ASSERT_FALSE returns from this helper only; the caller goes on with its next case.
  ASSERT_FALSE(iText.empty()) << "nothing written";
  rapidjson::Document whole;
  // The text is first tried as one JSON text, since a single line of indented output would not
  // parse alone. Without a flag to stop early, the parser refuses anything after the root, so two
  // texts on two lines fail here and go on to the loop below.
  whole.Parse(iText.c_str(), iText.size());
  if (!whole.HasParseError()) {
    EXPECT_EQ(NonFinite(whole), "") << iText.substr(0, 400);
    return;
  }
  std::size_t from = 0;
  while (from < iText.size()) {
    const std::size_t end = iText.find('\n', from);
    const std::string line = iText.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Stepping past the newline means a final one opens no empty last line: "1\n2\n" gives from =
    // 0, 2, 4, and 4 is the size. An empty line in the middle is still parsed, and fails as an
    // empty document.
    from = end == std::string::npos ? iText.size() : end + 1;
    rapidjson::Document document;
    document.Parse(line.c_str(), line.size());
    EXPECT_FALSE(document.HasParseError())
        << rapidjson::GetParseError_En(document.GetParseError()) << " at " << document.GetErrorOffset() << " of\n"
        << line.substr(0, 400);
    if (!document.HasParseError()) {
      EXPECT_EQ(NonFinite(document), "") << line.substr(0, 400);
    }
  }
}

class MoxdqJsonOutputs : public MOXDqReportTest {};

TEST_F(MoxdqJsonOutputs, EveryCommandWritesStrictJsonWithFiniteNumbers) {
  const std::string earlier = CreateOnGearbox();
  const std::string later = CreateOnGearbox();
  // Content without a single element leaves no weight to judge, the case in which a score worked
  // out as a quotient would be 0/0, that is NaN.
  const std::string empty = CreateOnGearbox("{}");
  // Created without --attach, so that the attach case below has a result that is not yet on the
  // gearbox.
  const MOXDqRun unattached = Moxdq({"--json", "create", "--profile", kRelease}).Input(MOXDqExamples::ContentText()).Run();
  ASSERT_EQ(unattached.exitCode, 0) << unattached.err;
  const std::string loose = MOXDqParseJson(unattached.out)["name"].GetString();
  // The delete case uses up a result of its own; earlier, later and empty must last for the cases
  // after it.
  const std::string doomed = CreateOnGearbox();
  MOXDqScratch scratch;
  const std::string file = (scratch.Path() / "report.html").string();

  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  };
  // The cases run in this order against the same results, so list, latest and history also see
  // what the create and attach cases added. Exit codes: 0 for success, 1 for a result that does
  // not exist, 2 for arguments that are refused, 3 for a gate that fails.
  const Case cases[] = {
      {{"create", "--profile", kRelease, "--attach", kGearbox}, 0},
      {{"create", "--profile", "no such profile"}, 2},
      {{"attach", loose, kGearbox}, 0},
      {{"attach", "no-such-result", kGearbox}, 1},
      {{"delete", doomed}, 0},
      {{"delete", "no-such-result"}, 1},
      {{"list", kGearbox}, 0},
      {{"latest", kGearbox}, 0},
      {{"latest", kGearbox, "--profile", "no such profile"}, 2},
      {{"weight", earlier, "--on", kGearbox}, 0},
      {{"weight", earlier, "--on", kGearbox, "--object", "Housing.1"}, 0},
      {{"weight", empty, "--on", kGearbox}, 0},
      {{"tree", earlier, "--on", kGearbox}, 0},
      {{"tree", empty, "--on", kGearbox}, 0},
      {{"report", earlier, "--on", kGearbox}, 0},
      {{"report", empty, "--on", kGearbox}, 0},
      {{"report", earlier, "--on", kGearbox, "--format", "sarif"}, 0},
      {{"report", earlier, "--on", kGearbox, "--format", "html", "--output", file}, 0},
      {{"diff", earlier, later, "--on", kGearbox}, 0},
      {{"diff", empty, earlier, "--on", kGearbox}, 0},
      {{"diff", earlier, empty, "--on", kGearbox}, 0},
      {{"history", kGearbox}, 0},
      {{"gate", later, "--on", kGearbox, "--min-score", "50", "--baseline", earlier}, 0},
      {{"gate", empty, "--on", kGearbox, "--min-score", "50", "--baseline", earlier}, 3},
      {{"gate", later, "--on", kGearbox, "--min-score", "nan"}, 2},
      {{"gate", later, "--on", kGearbox, "--min-score", "inf"}, 2},
      {{"gate", later, "--on", kGearbox, "--min-score", "0x50"}, 2},
      {{"session"}, 0},
      {{"no-such-command"}, 2},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> arguments = c.arguments;
    // The option goes before the command name, and is left out of the trace because it is the same
    // for every case.
    arguments.insert(arguments.begin(), "--json");
    // Every case gets the example content as its input, so create needs no branch of its own.
    const MOXDqRun run = Moxdq(arguments).Input(MOXDqExamples::ContentText()).Run();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.substr(0, 400) << run.err;
    // A failed gate (3) is a verdict, not an error, so its JSON is expected on stdout like that of
    // a success; codes 1 and 2 put theirs on stderr.
    if (c.exitCode == 0 || c.exitCode == 3) ExpectStrictJson(run.out, "stdout");
    else ExpectStrictJson(run.err, "stderr");
  }
}

}  // namespace
