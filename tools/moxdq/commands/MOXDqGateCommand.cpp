// gate: a quality gate for pipelines. Each condition is printed with its value and verdict; the exit
// code is 0 when all hold and MOXDqFailure::kGateFailed when one does not.
#include <CLI/CLI.hpp>
#include <optional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqFailure.h"
#include "MOXDqReportDiff.h"
#include "MOXDqReportSource.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {
  MOXDqCommandOptions::Result result;
  std::string attachedTo;
  std::string profile;
  // Unset means that the score is no condition at all. A limit of 0 is still a condition, and it
  // fails when the result has no score.
  std::optional<double> minScore;
  std::string baseline;
  std::string baselineRevision = "A";
  // Unset is told apart from a number only until Gate, which takes it as 0: with a baseline, a
  // single new failure is then enough to fail.
  std::optional<int> maxNewFailures;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  MOXDqCommandOptions::DeclareResult(ioCommand, oOptions.result);
  MOXDqCommandOptions::DeclareAttachedTo(ioCommand, oOptions.attachedTo);
  ioCommand.add_option("--profile", oOptions.profile,
                       "rebuild against this quality profile: its physical id or its name in the session (default: "
                       "each result's own)");
  ioCommand.add_option("--min-score", oOptions.minScore, "the score (0 to 100) must be at least this")
      ->check(MOXDqCommandOptions::DecimalNumber())
      ->check(CLI::Range(0.0, 100.0))
      ->type_name("S");
  // Kept as a pointer because the two options after it are tied to it with needs(): the parser
  // refuses a baseline revision or a failure limit that comes without a baseline.
  CLI::Option* baseline = ioCommand.add_option(
      "--baseline", oOptions.baseline, "an earlier result of the same object that the new failures are counted against");
  ioCommand.add_option("--baseline-revision", oOptions.baselineRevision, "the baseline's revision")
      ->capture_default_str()
      ->needs(baseline);
  ioCommand
      .add_option("--max-new-failures", oOptions.maxNewFailures,
                  "at most this many checks may fail that did not fail in the baseline (default with --baseline: 0)")
      ->check(MOXDqCommandOptions::WholeNumber())
      ->needs(baseline)
      ->type_name("N");
}

// One condition as Gate judged it. Both output forms read the same entries, so the verdict is
// worked out once and cannot differ between the JSON and the text.
struct Condition {
  const char* name;   // as --json names it
  std::string label;  // as the text shows it
  double value = 0;
  // When false, value is a mere filler of 0 and is printed as "none" or null, so that a missing
  // score is not taken for a score of zero.
  bool hasValue = true;
  double limit = 0;
  // Does two jobs: it tells the direction of the comparison and also how the numbers are printed,
  // as a score when true and as a whole count when false. A new condition that is a count with a
  // lower limit would need the two separated.
  bool atLeast = true;
  bool holds = false;
};

constexpr const char* kNothingToJudge =
    "the result records nothing to judge (no check passed or failed with a weight): every condition fails";

// Counts are held as doubles in Condition, so they are cast back to a whole number here: 3 prints
// as "3", not "3.000000".
std::string Number(double iValue, bool iPercent) {
  if (iPercent) return MOXDqReport::Percent(iValue);
  return std::to_string(static_cast<long long>(iValue));
}

int Gate(const Options& iOptions, MOXDqContext& ioContext) {
  // Checked before anything is fetched. It also guarantees at least one entry in the conditions
  // below, without which all_of would pass an empty list. A failure limit alone cannot get this
  // far, as the parser ties it to --baseline.
  if (!iOptions.minScore && iOptions.baseline.empty())
    throw MOXDqFailure::Usage("gate needs a condition: --min-score, --baseline, or both");
  // The same source builds the judged result and the baseline, so --profile and the object apply
  // to both sides of the comparison.
  MOXDqReportSource source(ioContext, iOptions.attachedTo, iOptions.profile);
  const MOXDqReport report = source.Build(source.Fetch(iOptions.result.name, iOptions.result.revision));
  // No judged weight is no evidence of quality: a result that records nothing to judge (an empty
  // content, no checks, or none that passed or failed with a weight) fails every condition.
  const bool judged = report.Totals().Score().has_value();

  std::vector<Condition> conditions;
  if (iOptions.minScore) {
    // The reference points into the vector and is valid only until the next emplace_back, so each
    // block fills its own entry completely before another is added.
    Condition& condition = conditions.emplace_back();
    condition.name = "minScore";
    condition.label = "score";
    const auto score = report.Totals().Score();
    condition.hasValue = score.has_value();
    condition.value = score.value_or(0);
    condition.limit = *iOptions.minScore;
    // judged is true exactly when the score has a value, so testing it first is what makes the
    // dereference valid. The limit itself passes: with 80 asked for, a score of 80 holds and 79.9
    // fails.
    condition.holds = judged && *score >= *iOptions.minScore;
  }
  if (!iOptions.baseline.empty()) {
    // The order of the arguments matters: the baseline comes first and the judged report second,
    // so that what is counted are failures new since the baseline.
    const MOXDqReportDiff diff =
        MOXDqReportDiff::Compare(source.Build(source.Fetch(iOptions.baseline, iOptions.baselineRevision)), report);
    Condition& condition = conditions.emplace_back();
    condition.name = "maxNewFailures";
    condition.label = "new failures against " + MOXTextEscape::ForTerminal(iOptions.baseline) + " revision " +
                      MOXTextEscape::ForTerminal(iOptions.baselineRevision);
    condition.value = diff.NewFailures();
    condition.limit = iOptions.maxNewFailures.value_or(0);
    condition.atLeast = false;
    // The limit is inclusive: with 2 allowed, 2 new failures hold and 3 fail. Without judged, a
    // result that holds no checks would show 0 new failures and pass.
    condition.holds = judged && condition.value <= condition.limit;
  }
  const bool holds = std::all_of(conditions.begin(), conditions.end(), [](const Condition& iCondition) { return iCondition.holds; });

  if (ioContext.Json()) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("name");
    writer.String(report.heading.resultName.c_str());
    writer.Key("revision");
    writer.String(report.heading.revision.c_str());
    writer.Key("judged");
    writer.Bool(judged);
    writer.Key("conditions");
    writer.StartArray();
    for (const Condition& condition : conditions) {
      writer.StartObject();
      writer.Key("condition");
      // Only the fixed name goes into the JSON. The label is already escaped for a terminal and is
      // meant for the text form.
      writer.String(condition.name);
      // A score is a number with decimals, a count of failures a whole one.
      const auto number = [&](double iValue) {
        if (condition.atLeast) writer.Double(iValue);
        else writer.Int64(static_cast<long long>(iValue));
      };
      writer.Key("value");
      // The limit is written even when the value is null, so a reader can still see what was asked
      // for.
      if (condition.hasValue) number(condition.value);
      else writer.Null();
      writer.Key("limit");
      number(condition.limit);
      writer.Key("holds");
      writer.Bool(condition.holds);
      writer.EndObject();
    }
    writer.EndArray();
    writer.Key("passed");
    writer.Bool(holds);
    writer.EndObject();
    ioContext.Out() << MOXTextEscape::ForJsonOutput(std::string_view(buffer.GetString(), buffer.GetSize())) << "\n";
  } else {
    // The colour choice is made once for all lines. Only the verdict word is painted.
    const MOXDqTerminal terminal(MOXDqTerminal::ColourWanted());
    std::ostream& out = ioContext.Out();
    out << "gate of result " << MOXTextEscape::ForTerminal(report.heading.resultName) << " revision "
        << MOXTextEscape::ForTerminal(report.heading.revision) << " on " << MOXTextEscape::ForTerminal(source.On()) << "\n";
    for (const Condition& condition : conditions) {
      const bool percent = condition.atLeast;
      out << "  " << condition.label << ": " << (condition.hasValue ? Number(condition.value, percent) : "none")
          << (condition.atLeast ? ", at least " : ", at most ") << Number(condition.limit, percent) << ": "
          << (condition.holds ? terminal.Paint(MOXDqTerminal::Colour::Green, "holds")
                              : terminal.Paint(MOXDqTerminal::Colour::Red, "fails"))
          << "\n";
    }
    if (!judged) out << "  " << kNothingToJudge << "\n";
    // Counted for the closing line alone; the exit code rests on holds. With one of two conditions
    // failing, the line reads "1 of 2 conditions fail".
    const auto failing = std::count_if(conditions.begin(), conditions.end(), [](const Condition& iCondition) { return !iCondition.holds; });
    if (holds) out << "gate passed\n";
    else out << "gate failed: " << failing << " of " << conditions.size() << " conditions fail\n";
  }
  // Both output forms end here, so --json does not change the exit code. A failed gate is a return
  // value, not an exception, and its conditions have been printed by then.
  return holds ? 0 : MOXDqFailure::kGateFailed;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Gate, "gate", "a quality gate for pipelines: exit 0 when every condition holds, 3 when one fails",
                     &Declare, &Gate)
