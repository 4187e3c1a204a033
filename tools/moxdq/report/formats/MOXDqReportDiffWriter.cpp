// The two outputs of a diff: text for a person, JSON for scripts.
#include <cmath>
#include <cstdio>
#include <ostream>

#include "MOXDqReport.h"
#include "MOXDqReportDiff.h"
#include "MOXDqReportJsonWriter.h"

namespace {

using Change = MOXDqReportDiff::Change;
using Tone = MOXDqReportText::Tone;
// These stand in the order of the enum's values, 0 to 4, and both outputs list their counts by
// this array. The same values index mCounts and kKeys below, so a further Change needs a place in
// all three.
constexpr Change kChanges[] = {Change::NewlyFailed, Change::Fixed, Change::StillFailing, Change::New, Change::Gone};

std::string ScoreText(const std::optional<double>& iScore) { return iScore ? MOXDqReport::Percent(*iScore) : "-"; }

// A side without a score shows as "-", and the difference in brackets follows only when both sides
// have one.
std::string ScoreChange(const std::optional<double>& iBefore, const std::optional<double>& iAfter) {
  std::string text = ScoreText(iBefore) + " → " + ScoreText(iAfter);
  if (iBefore && iAfter) {
    char delta[32];
    std::snprintf(delta, sizeof delta, " (%+.1f)", std::trunc((*iAfter - *iBefore) * 10.0) / 10.0);
    text += delta;
  }
  return text;
}

// The tone follows the change and not the outcome: a check that is New comes out yellow even if it
// failed.
Tone ToneOf(Change iChange) {
  switch (iChange) {
    case Change::NewlyFailed:
    case Change::StillFailing: return Tone::Red;
    case Change::Fixed: return Tone::Green;
    case Change::New:
    case Change::Gone: break;
  }
  return Tone::Yellow;
}

std::string Describe(const MOXDqReportText::Style& iStyle, const MOXDqReport::Heading& iHeading) {
  std::string text = iStyle.shown(iHeading.resultName) + " revision " + iStyle.shown(iHeading.revision);
  if (!iHeading.created.empty()) text += " (" + iStyle.shown(iHeading.created) + ")";
  return text;
}

void WriteHeading(MOXDqReportJsonWriter<>& ioJson, const char* iName, const MOXDqReport::Heading& iHeading,
                  const std::optional<double>& iScore) {
  auto& raw = ioJson.Raw();
  ioJson.Key(iName);
  raw.StartObject();
  ioJson.Texts({{"name", iHeading.resultName}, {"revision", iHeading.revision}});
  ioJson.Date("created", iHeading.created);
  ioJson.Text("profile", iHeading.profileId);
  ioJson.Score("score", iScore);
  raw.EndObject();
}

// The key is written even when the check is missing from that report, with null as its value, so a
// script finds both "before" and "after" in each check.
void Outcome(MOXDqReportJsonWriter<>& ioJson, const char* iName, const std::optional<MOXDqReport::Outcome>& iOutcome) {
  ioJson.Key(iName);
  if (iOutcome) ioJson.Text(MOXDqReport::OutcomeName(*iOutcome));
  else ioJson.Raw().Null();
}

}  // namespace

void MOXDqReportDiff::WriteText(const MOXDqReportText::Style& iStyle, std::ostream& oOut) const {
  oOut << "Diff of result " << Describe(iStyle, mOld) << " and result " << Describe(iStyle, mNew) << "\non "
       << iStyle.shown(mNew.objectLabel) << " (" << iStyle.shown(mNew.objectId) << ")\nScore "
       << ScoreChange(mScoreBefore, mScoreAfter) << "\n";
  for (const NodeChange& node : mNodes) {
    oOut << "\n" << iStyle.paint(Tone::Bold, node.path.empty() ? "(no label)" : iStyle.shown(node.path));
    if (!node.physicalId.empty()) oOut << "  " << iStyle.paint(Tone::Dim, iStyle.shown(node.physicalId));
    // A node found in both reports gets neither mark.
    if (!node.inOld) oOut << "  new node";
    if (!node.inNew) oOut << "  gone";
    oOut << "  score " << ScoreChange(node.scoreBefore, node.scoreAfter) << "\n";
    for (const CheckChange& check : node.checks) {
      std::string outcome;
      // A check present on one side shows that single outcome. At least one of the two must be
      // set, because the last branch reads before without testing it.
      if (check.before && check.after)
        outcome = std::string(MOXDqReport::OutcomeName(*check.before)) + " → " + MOXDqReport::OutcomeName(*check.after);
      else outcome = MOXDqReport::OutcomeName(check.after ? *check.after : *check.before);
      char name[20];
      // Padding comes before painting, so whatever paint adds around the name does not count
      // toward the 14 columns that line up the titles.
      std::snprintf(name, sizeof name, "%-14s", ChangeName(check.change));
      oOut << "    " << iStyle.paint(ToneOf(check.change), name) << iStyle.shown(check.title) << "  (" << outcome << ")\n";
    }
  }
  // Nodes without anything to tell are not in mNodes, so an empty list means no difference. The
  // line of counts still follows.
  if (mNodes.empty()) oOut << "\nnothing changed\n";
  oOut << "\n";
  bool first = true;
  for (const Change change : kChanges) {
    oOut << (first ? "" : ", ") << ChangeName(change) << " " << Count(change);
    first = false;
  }
  oOut << "\n";
}

void MOXDqReportDiff::WriteJson(const MOXDqReportOptions::Filter& iFilter, std::ostream& oOut) const {
  MOXDqReportJsonWriter<> json(oOut, iFilter);
  auto& raw = json.Raw();
  raw.StartObject();
  WriteHeading(json, "old", mOld, mScoreBefore);
  WriteHeading(json, "new", mNew, mScoreAfter);
  json.Object("object", mNew);
  json.Key("scoreChange");
  // The plain difference, not cut to one decimal as in the text output: 80.0 before and 80.25
  // after give 0.25. Without both scores it is null, not 0.
  if (mScoreBefore && mScoreAfter) raw.Double(*mScoreAfter - *mScoreBefore);
  else raw.Null();
  json.Key("counts");
  raw.StartObject();
  // Indexed by the enum's value, so the order must be that of Change: StillFailing is 2 and gives
  // "stillFailing". The counts and the "change" of each check share these names.
  static constexpr const char* kKeys[] = {"newlyFailed", "fixed", "stillFailing", "new", "gone"};
  for (const Change change : kChanges) json.Number(kKeys[static_cast<int>(change)], Count(change));
  json.Number("newFailures", mNewFailures);
  raw.EndObject();
  json.Key("nodes");
  raw.StartArray();
  for (const NodeChange& node : mNodes) {
    raw.StartObject();
    json.Text("path", node.path);
    json.Text("physicalid", node.physicalId);
    json.Text("in", node.inOld && node.inNew ? "both" : node.inOld ? "old" : "new");
    json.Score("scoreBefore", node.scoreBefore);
    json.Score("scoreAfter", node.scoreAfter);
    json.Key("checks");
    raw.StartArray();
    for (const CheckChange& check : node.checks) {
      raw.StartObject();
      json.Text("change", kKeys[static_cast<int>(check.change)]);
      json.Text("title", check.title);
      Outcome(json, "before", check.before);
      Outcome(json, "after", check.after);
      raw.EndObject();
    }
    raw.EndArray();
    raw.EndObject();
  }
  raw.EndArray();
  raw.EndObject();
  // The line end below goes straight to oOut, past the JSON writer, so whatever the writer still
  // holds has to go out first.
  json.Flush();
  oOut << "\n";
}
