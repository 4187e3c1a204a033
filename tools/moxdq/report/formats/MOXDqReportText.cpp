/*
 * Prints a report as a readable tree: a heading, a line for each node with its checks beneath it,
 * and a closing summary. Titles and painted outcomes are prepared first and then only read, so the
 * lambda that lays a range of nodes can run on several threads at once. A small report is laid in
 * one go into a buffer over the stream; a large one is laid in parts that are handed on in node
 * order. Heading and summary go straight to the stream, before and after the tree.
 */
#include "MOXDqReportText.h"

#include <ostream>
#include <string>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportCheckLayouts.h"
#include "MOXDqReportOutput.h"
#include "MOXDqReportParts.h"

namespace {

using Outcome = MOXDqReport::Outcome;
using Tone = MOXDqReportText::Tone;

// A dash stands for a tally that has no score, so that it can't be mistaken for a score of zero.
std::string ScoreText(const MOXDqReport::Tally& iTally) {
  const auto score = iTally.Score();
  return score ? MOXDqReport::Percent(*score) : "-";
}

}  // namespace

void MOXDqReportText::Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut) {
  const Style& style = iOptions.text;
  const bool scores = iOptions.scores;
  const MOXDqReport::Heading& heading = iReport.heading;
  oOut << "Result " << style.shown(heading.resultName) << " revision " << style.shown(heading.revision);
  if (!heading.title.empty()) oOut << " \"" << style.shown(heading.title) << "\"";
  oOut << "\nProfile " << style.shown(heading.profileName.empty() ? heading.profileId : heading.profileName) << "\n";
  if (scores) oOut << "Score " << ScoreText(iReport.Totals()) << "\n";
  oOut << "\n";
  if (iReport.Empty()) oOut << "(the content names no element of the session)\n";

  const std::vector<MOXDqReport::Node>& nodes = iReport.Nodes();
  // What a check line shows, made once: its title as shown, and per outcome (recorded or not) the
  // painted mark and outcome.
  std::vector<std::string> titles;
  // Kept in the order of Titles(), because a check refers to its title by index.
  for (const std::string& title : iReport.Titles()) titles.push_back(style.shown(title));
  struct Painted {
    std::string mark;
    std::string outcome;
  };
  const auto paint = [&](Outcome iOutcome, bool iRecorded) {
    const MOXDqReportOptions::Mark mark = MOXDqReportOptions::MarkOf(iOutcome);
    return Painted{style.paint(mark.tone, mark.symbol),
                   style.paint(mark.tone, iRecorded ? MOXDqReport::OutcomeName(iOutcome) : "not recorded")};
  };
  // Indexed by the recorded flag, then by the outcome's numeric value, so the columns must stay in
  // the order of the Outcome enumerators.
  const Painted painted[2][3] = {
      {paint(Outcome::Passed, false), paint(Outcome::Failed, false), paint(Outcome::Other, false)},
      {paint(Outcome::Passed, true), paint(Outcome::Failed, true), paint(Outcome::Other, true)}};
  // The nodes [iFrom, iTo), each a line and its checks' lines; a check line after its prefix laid out
  // once for each kind of check.
  const auto lay = [&](MOXDqReportOutput& out, int iFrom, int iTo) {
    // For each level from 1 on: what the lines below that level's open node start with. Only the drawn
    // levels are joined into a line's guides, so a line costs no more than its level's own text.
    std::vector<const char*> guides;
    std::vector<int> above;
    // A part may start deep in the tree, so the guides its first line needs are rebuilt from its
    // ancestors. The climb leaves out the root, which draws no guide, and collects the innermost
    // first, hence the reversed loop after it.
    for (int node = iFrom < iTo ? nodes[iFrom].parent : -1; node >= 0 && nodes[node].parent >= 0; node = nodes[node].parent)
      above.push_back(node);
    // A node is its parent's last child when both subtrees end at the same index: under a parent
    // ending at 9, a child ending at 9 is last and gets blanks, one ending at 6 gets a bar.
    for (auto node = above.rbegin(); node != above.rend(); ++node) guides.push_back(nodes[*node].end == nodes[nodes[*node].parent].end ? "    " : "│   ");
    MOXDqReportCheckLayouts lines;
    std::string line;
    iReport.WalkPart(
        iFrom, iTo,
        [&](int iNode, const std::string&) {
          const MOXDqReport::Node& node = nodes[iNode];
          const bool root = node.parent < 0;
          const bool last = root || node.end == nodes[node.parent].end;
          // Drops what deeper nodes visited before left behind: a node at depth 3 keeps the two
          // guides of its ancestors at depths 1 and 2.
          guides.resize(root ? 0 : node.depth - 1);
          std::string prefix;
          // Past this depth a level number replaces the guides, which keeps the prefix from
          // growing with depth.
          if (node.depth > MOXDqReport::kIndentedLevels) prefix = "[level " + std::to_string(node.depth) + "] ";
          else
            for (const char* guide : guides) prefix += guide;
          const char* connector = root ? "" : last ? "└── " : "├── ";
          const char* own = root ? "" : last ? "    " : "│   ";
          // Added only after the prefix is built, since this guide is for the node's descendants
          // and not for its own line.
          if (!root) guides.push_back(own);

          const std::string label = node.instance.empty() ? "(no label)" : style.shown(node.instance);
          out << prefix << connector << style.paint(Tone::Bold, label);
          if (!node.physicalId.empty()) out << "  " << style.paint(Tone::Dim, style.shown(node.physicalId));
          if (scores) out << "  score " << ScoreText(node.total);
          out << "\n";
          // Children follow the checks, so a node that has any carries a bar down past its check
          // lines to the first child.
          const std::string checkPrefix = prefix + own + (node.end > iNode + 1 ? "│   " : "    ");
          for (int c = node.firstCheck; c < node.endCheck; ++c) {
            const MOXDqReport::Check& check = iReport.Checks()[c];
            const MOXDqReportCheckLayouts::Key key = MOXDqReportCheckLayouts::KeyOf(check);
            std::string_view laid = lines.Find(key);
            // Empty can only mean not laid yet, as every laid line ends in a line break.
            if (laid.empty()) {
              const Painted& shown = painted[check.recorded ? 1 : 0][static_cast<int>(check.outcome)];
              line.assign(shown.mark).append(" ").append(titles[check.title]).append("  weight ");
              if (check.hasWeight) line.append(std::to_string(check.weight));
              else line.append("-");
              line.append("  ").append(shown.outcome).append("\n");
              lines.Keep(key, line);
              laid = line;
            }
            out << checkPrefix << laid;
          }
        },
        [](int) {});
  };
  MOXDqReportOutput out(&oOut);
  const std::vector<int> cuts = MOXDqReportParts::Cuts(iReport);
  // An empty report lands here too, with the single cut 0, and lays nothing.
  if (cuts.size() <= 2) {
    lay(out, 0, static_cast<int>(nodes.size()));
  } else {
    MOXDqReportParts::Run(
        cuts.size() - 1,
        [&](std::size_t iPart) {
          // Without a stream the part gathers all its bytes in memory, and they are moved out
          // whole.
          MOXDqReportOutput part;
          lay(part, cuts[iPart], cuts[iPart + 1]);
          return std::move(part.Text());
        },
        [&](const std::string& iLaid) { out.Hand(iLaid); });
  }
  // Must come before the summary, which bypasses this buffer and would otherwise land ahead of the
  // tree's last lines.
  out.Flush();

  const MOXDqReport::Tally totals = iReport.Totals();
  oOut << "\nchecks: " << style.paint(Tone::Green, std::to_string(totals.passed) + " passed") << ", "
       << style.paint(Tone::Red, std::to_string(totals.failed) + " failed") << ", "
       << style.paint(Tone::Yellow, std::to_string(totals.other) + " other") << "; total weight "
       // The plain tree shows the weights as recorded; the scored report what weighs in its tallies.
       << (scores ? totals.TotalWeight() : iReport.RecordedWeight());
  if (scores)
    oOut << "; score " << ScoreText(totals) << " (" << totals.passedWeight << " of " << totals.JudgedWeight()
         << " judged weight passed)";
  oOut << "\n";
}
