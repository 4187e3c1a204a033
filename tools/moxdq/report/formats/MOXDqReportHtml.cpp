/*
 * Lays out a report as one HTML page that carries its own style and draws its charts as inline
 * SVG. Write sends the head and then calls the section functions in page order, all appending to
 * the same Page, so the order of the calls is the order of the document. Fixed markup goes in with
 * <<, while the report's own strings go through Text and its figures through Number or Score. The
 * product tree is the exception to plain appending: it is laid out in parts, and each part reuses
 * the markup of check items it has already made.
 */
#include "MOXDqReportHtml.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "MOXDqReport.h"
#include "MOXDqReportCheckLayouts.h"
#include "MOXDqReportMarkup.h"
#include "MOXDqReportTool.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// Nothing but inline styles and data images may load: no script, no font, no request at all.
constexpr const char* kPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'";

// The class names and ids here are the ones the functions below write into the markup, so a rename
// has to be made on both sides. The bars and chart lines take their colours from these rules and
// have none in the SVG itself. Nested nodes are indented by 1.1rem per level, and the rule for
// section#tree takes that indent off the outermost ones. For print, print-color-adjust asks the
// browser to keep the colours.
constexpr const char* kStyle = R"(
:root{--pass:#1a7f37;--fail:#cf222e;--other:#9a6700;--track:#d0d7de;--ink:#1f2328;--dim:#59636e}
body{font:14px/1.45 system-ui,sans-serif;color:var(--ink);margin:1.5rem auto;max-width:72rem;padding:0 1rem}
h1{font-size:1.5rem;margin:0 0 .5rem}h2{font-size:1.1rem;margin:1.5rem 0 .5rem}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.15rem 1rem;margin:0}
dt{color:var(--dim)}dd{margin:0}
.id{color:var(--dim);font-family:ui-monospace,monospace;font-size:.85em}
.bar .track{fill:var(--track)}.bar .fill{fill:var(--pass)}.bar{vertical-align:middle}
.chart text{font:12px system-ui,sans-serif;fill:var(--ink)}.chart .fill{fill:var(--pass)}.chart .track{fill:var(--track)}
.chart .line{fill:none;stroke:var(--pass);stroke-width:2}.chart .axis{stroke:var(--dim);stroke-width:1}
.chart circle{fill:var(--pass)}
table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:.2rem .5rem;border-bottom:1px solid var(--track)}
td.n{text-align:right;font-variant-numeric:tabular-nums}
.failed{color:var(--fail)}.passed{color:var(--pass)}.other{color:var(--other)}
details.node{margin-left:1.1rem}section#tree>details.node{margin-left:0}
summary{cursor:pointer;padding:.1rem 0}summary .label{font-weight:600}
ul.checks{list-style:none;margin:0 0 .2rem 1.1rem;padding:0}
li.check .mark{display:inline-block;width:1.2em;font-weight:700}li.check .weight{color:var(--dim)}
.pct{font-variant-numeric:tabular-nums}
@media print{body{margin:0;max-width:none}summary{cursor:auto}*{print-color-adjust:exact;-webkit-print-color-adjust:exact}}
)";

class Page : public MOXDqReportMarkup<Page> {
 public:
  using MOXDqReportMarkup::MOXDqReportMarkup;
  using MOXDqReportMarkup::Number;

  // For markup that is complete already, such as a finished check item. A string from the report
  // must go through Text instead.
  Page& Raw(std::string_view iRaw) { return *this << iRaw; }
  // A Number declared here would hide the ones of the base class, so the using line above keeps
  // those visible beside it. Callers cast an int to long long to state which one they mean.
  Page& Number(double iValue) { return Fixed(iValue); }
  // Static, so that a caller can make the text once and use it both for the bar's label and for
  // the figure next to it.
  static std::string Shown(const std::optional<double>& iScore) { return iScore ? MOXDqReport::Percent(*iScore) : "no score"; }
  Page& Score(const std::optional<double>& iScore) { return Text(Shown(iScore)); }

  // A bar of the score, 100 units wide; only the track when there is no score.
  Page& Bar(const std::optional<double>& iScore, int iWidth) { return Bar(iScore, iWidth, Shown(iScore)); }
  // The same, with the score as shown (Shown) made already.
  Page& Bar(const std::optional<double>& iScore, int iWidth, std::string_view iShown) {
    *this << "<svg class=\"bar\" width=\"" ;
    // iWidth sets the width on the page while the viewBox stays 100 by 10, and preserveAspectRatio
    // "none" lets the drawing stretch. The score can then serve directly as the width of the fill:
    // 75 in a bar of 240 covers 180 pixels.
    Number(static_cast<long long>(iWidth)) << "\" height=\"10\" viewBox=\"0 0 100 10\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"score ";
    Text(iShown) << "\"><rect class=\"track\" width=\"100\" height=\"10\"/>";
    if (iScore) {
      *this << "<rect class=\"fill\" width=\"";
      // The clamp keeps the fill inside the track; the label still tells the score as it is.
      Number(std::clamp(*iScore, 0.0, 100.0)) << "\" height=\"10\"/>";
    }
    return *this << "</svg>";
  }
};

void Header(Page& oPage, const MOXDqReport& iReport) {
  const MOXDqReport::Heading& heading = iReport.heading;
  const MOXDqReport::Tally totals = iReport.Totals();
  oPage << "<header>\n<h1>Quality report of ";
  // An object without a label is named by its id, as in the page title. The profile below falls
  // back from name to id in the same way.
  oPage.Text(heading.objectLabel.empty() ? heading.objectId : heading.objectLabel) << ": <span class=\"pct\">";
  oPage.Score(totals.Score()) << "</span></h1>\n<dl class=\"facts\">\n<dt>Result</dt><dd>";
  oPage.Text(heading.resultName) << " revision ";
  oPage.Text(heading.revision);
  if (!heading.title.empty()) oPage.Text(" “").Text(heading.title).Text("”");
  if (!heading.owner.empty()) oPage.Text(", by ").Text(heading.owner);
  oPage << "</dd>\n<dt>Object</dt><dd>";
  oPage.Text(heading.objectLabel) << " <span class=\"id\">";
  oPage.Text(heading.objectId) << "</span></dd>\n<dt>Profile</dt><dd>";
  oPage.Text(heading.profileName.empty() ? heading.profileId : heading.profileName) << "</dd>\n<dt>Date</dt><dd>";
  oPage.Text(heading.created.empty() ? "not given" : heading.created) << "</dd>\n<dt>Score</dt><dd>";
  oPage.Bar(totals.Score(), 240) << " <span class=\"pct\">";
  oPage.Score(totals.Score()) << "</span>: ";
  oPage.Number(totals.passedWeight) << " of ";
  oPage.Number(totals.JudgedWeight()) << " judged weight passed; <span class=\"passed\">" << MOXDqReportOptions::kPassedMark.symbol << ' ';
  oPage.Number(static_cast<long long>(totals.passed)) << " passed</span>, <span class=\"failed\">" << MOXDqReportOptions::kFailedMark.symbol << ' ';
  oPage.Number(static_cast<long long>(totals.failed)) << " failed</span>, <span class=\"other\">" << MOXDqReportOptions::kOtherMark.symbol << ' ';
  oPage.Number(static_cast<long long>(totals.other)) << " other</span></dd>\n</dl>\n</header>\n";
}

// The score per top-level node: the root's children, or the root alone when it has none.
void TopLevelChart(Page& oPage, const MOXDqReport& iReport) {
  std::vector<int> top;
  iReport.ForEachChild(0, [&](int iChild) { top.push_back(iChild); });
  // Index 0 is the root. It has to exist, which holds because Write calls this function only for a
  // report that is not empty.
  if (top.empty()) top.push_back(0);
  constexpr int kRow = 24;
  constexpr int kLabel = 220;
  constexpr int kBar = 400;
  // Each row takes 24 units, and the 8 extra leave 4 above the first row and 4 below the last:
  // three rows make 80. The viewBox gets the same height, so one unit is one pixel.
  const long long height = static_cast<long long>(top.size()) * kRow + 8;
  oPage << "<section id=\"top-level\">\n<h2>Score per top-level node</h2>\n<svg class=\"chart\" role=\"img\" aria-label=\"score per top-level node\" width=\"700\" height=\"";
  oPage.Number(height) << "\" viewBox=\"0 0 700 ";
  oPage.Number(height) << "\">\n";
  for (std::size_t i = 0; i < top.size(); ++i) {
    const MOXDqReport::Node& node = iReport.Nodes()[top[i]];
    // The top of the row, from which text and bar are placed: the third row has i = 2 and y = 52,
    // its bar runs from 56 to 70 and its text stands on 67.
    const long long y = static_cast<long long>(i) * kRow + 4;
    const auto score = node.total.Score();
    // Browsers show an SVG title as a tooltip, so the whole instance name stays within reach when
    // the label beside the bar is shortened.
    oPage << "<g><title>";
    oPage.Text(node.instance).Text(": ").Score(score) << "</title><text x=\"0\" y=\"";
    oPage.Number(y + 15) << "\">";
    oPage.Text(node.instance.size() > 32 ? node.instance.substr(0, 31) + "…" : node.instance) << "</text><rect class=\"track\" x=\"";
    oPage.Number(static_cast<long long>(kLabel)) << "\" y=\"";
    oPage.Number(y + 4) << "\" width=\"";
    oPage.Number(static_cast<long long>(kBar)) << "\" height=\"14\"/>";
    // Without a score the row keeps its bare track and the words "no score", which sets it apart
    // from a score of 0.
    if (score) {
      oPage << "<rect class=\"fill\" x=\"";
      oPage.Number(static_cast<long long>(kLabel)) << "\" y=\"";
      oPage.Number(y + 4) << "\" width=\"";
      // Scaled from 0 to 100 onto the 400 units of the track, so 75 becomes 300.
      oPage.Number(std::clamp(*score, 0.0, 100.0) * kBar / 100.0) << "\" height=\"14\"/>";
    }
    oPage << "<text x=\"";
    oPage.Number(static_cast<long long>(kLabel + kBar + 8)) << "\" y=\"";
    oPage.Number(y + 15) << "\">";
    oPage.Score(score) << "</text></g>\n";
  }
  oPage << "</svg>\n</section>\n";
}

// The object's results oldest first, as a line of their scores.
void TrendChart(Page& oPage, const std::vector<MOXDqReportOptions::Point>& iHistory) {
  constexpr double kLeft = 40, kTop = 10, kWidth = 600, kHeight = 160;
  oPage << "<section id=\"trend\">\n<h2>Score of the object's results, oldest first</h2>\n<svg class=\"chart\" role=\"img\" aria-label=\"score trend\" width=\"700\" height=\"210\" viewBox=\"0 0 700 210\">\n";
  for (const int level : {0, 50, 100}) {
    // SVG counts y downward, so the scale is turned over: 100 lies at 10, 50 at 90 and 0 at 170.
    // yOf below uses the same formula, which keeps the points in line with these axes.
    const double y = kTop + kHeight * (100 - level) / 100.0;
    oPage << "<line class=\"axis\" x1=\"";
    oPage.Number(kLeft) << "\" x2=\"";
    oPage.Number(kLeft + kWidth) << "\" y1=\"";
    oPage.Number(y) << "\" y2=\"";
    oPage.Number(y) << "\"/><text x=\"0\" y=\"";
    oPage.Number(y + 4) << "\">";
    oPage.Number(static_cast<long long>(level)) << "%</text>\n";
  }
  const std::size_t count = iHistory.size();
  // Results are spaced evenly by their place in the list, not by date: five of them stand at 40,
  // 190, 340, 490 and 640. The test of count avoids a division by zero for a single result.
  const auto xOf = [&](std::size_t i) { return kLeft + (count > 1 ? kWidth * static_cast<double>(i) / static_cast<double>(count - 1) : 0); };
  const auto yOf = [&](double iScore) { return kTop + kHeight * (100 - std::clamp(iScore, 0.0, 100.0)) / 100.0; };
  oPage << "<polyline class=\"line\" points=\"";
  for (std::size_t i = 0; i < count; ++i) {
    // A result without a score gets no point but keeps its place on the x axis, and the line runs
    // straight from the scored result before it to the one after.
    if (!iHistory[i].score) continue;
    oPage.Number(xOf(i)) << ",";
    oPage.Number(yOf(*iHistory[i].score)) << " ";
  }
  oPage << "\"/>\n";
  // The circles come after the line because SVG paints in document order, which puts them on top.
  // They also show a lone scored result, for which the polyline draws nothing.
  for (std::size_t i = 0; i < count; ++i) {
    const MOXDqReportOptions::Point& point = iHistory[i];
    if (!point.score) continue;
    oPage << "<circle r=\"4\" cx=\"";
    oPage.Number(xOf(i)) << "\" cy=\"";
    oPage.Number(yOf(*point.score)) << "\"><title>";
    oPage.Text(point.name).Text(" revision ").Text(point.revision).Text(", ").Text(point.created).Text(": ").Score(point.score)
        << "</title></circle>\n";
  }
  // Labels the first and the last result only. It needs a history that is not empty, as count - 1
  // would wrap around; Write asks for more than one result.
  for (const std::size_t i : {std::size_t{0}, count - 1}) {
    oPage << "<text y=\"200\" x=\"";
    // The last label starts 130 units before the right end of the axis, at 510, to leave room for
    // its text.
    oPage.Number(i == 0 ? kLeft : kLeft + kWidth - 130) << "\">";
    oPage.Text(iHistory[i].created.empty() ? iHistory[i].name : iHistory[i].created) << "</text>\n";
  }
  oPage << "</svg>\n</section>\n";
}

// Each check title with its outcomes, those that failed most first; then every failed check.
void Summary(Page& oPage, const MOXDqReport& iReport) {
  const std::size_t titles = iReport.Titles().size();
  std::vector<MOXDqReport::Tally> byTitle(titles);
  // A check holds its title as an index into Titles(), so the tallies can sit in a vector of the
  // same size and need no lookup by string.
  for (const MOXDqReport::Check& check : iReport.Checks()) byTitle[check.title].Add(check.outcome, check.weight);
  std::vector<std::size_t> order(titles);
  for (std::size_t t = 0; t < titles; ++t) order[t] = t;
  // Sorts indices, so that titles and tallies stay where they are. Titles with equal failed counts
  // go by their other outcomes, and a full tie keeps the order of Titles() because the sort is
  // stable.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t iLeft, std::size_t iRight) {
    const MOXDqReport::Tally& left = byTitle[iLeft];
    const MOXDqReport::Tally& right = byTitle[iRight];
    if (left.failed != right.failed) return left.failed > right.failed;
    return left.other > right.other;
  });
  oPage << "<section id=\"summary\">\n<h2>Checks, failed first</h2>\n<table>\n<thead><tr><th>Check</th><th class=\"failed\">"
        << MOXDqReportOptions::kFailedMark.symbol << " failed</th><th class=\"other\">" << MOXDqReportOptions::kOtherMark.symbol
        << " other</th><th class=\"passed\">" << MOXDqReportOptions::kPassedMark.symbol
        << " passed</th><th>failed weight</th><th>score</th></tr></thead>\n<tbody>\n";
  for (const std::size_t t : order) {
    const MOXDqReport::Tally& tally = byTitle[t];
    oPage << "<tr class=\"rule\"><td>";
    oPage.Text(iReport.Titles()[t]) << "</td><td class=\"n failed\">";
    oPage.Number(static_cast<long long>(tally.failed)) << "</td><td class=\"n other\">";
    oPage.Number(static_cast<long long>(tally.other)) << "</td><td class=\"n passed\">";
    oPage.Number(static_cast<long long>(tally.passed)) << "</td><td class=\"n\">";
    oPage.Number(tally.failedWeight) << "</td><td class=\"n\">";
    oPage.Score(tally.Score()) << "</td></tr>\n";
  }
  oPage << "</tbody>\n</table>\n<h2>Failed checks</h2>\n";
  // This branch leaves early, so it has to close the section itself.
  if (iReport.Totals().failed == 0) {
    oPage << "<p class=\"passed\">" << MOXDqReportOptions::kPassedMark.symbol << " No check failed.</p>\n</section>\n";
    return;
  }
  oPage << "<table>\n<thead><tr><th></th><th>Check</th><th>Node</th><th>weight</th></tr></thead>\n<tbody>\n";
  const auto& nodes = iReport.Nodes();
  // Failures are listed in node order, unlike the table above. The checks of a node are the range
  // from firstCheck up to but not including endCheck.
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    std::string path;  // only for a node with a failed check
    for (int c = nodes[n].firstCheck; c < nodes[n].endCheck; ++c) {
      const MOXDqReport::Check& check = iReport.Checks()[c];
      if (check.outcome != Outcome::Failed) continue;
      if (path.empty()) path = iReport.Path(static_cast<int>(n));
      oPage << "<tr class=\"failure\"><td class=\"failed\">" << MOXDqReportOptions::kFailedMark.symbol << " failed</td><td>";
      oPage.Text(iReport.TitleOf(check)) << "</td><td>";
      oPage.Text(path) << "</td><td class=\"n\">";
      oPage.Text(check.hasWeight ? std::to_string(check.weight) : "-") << "</td></tr>\n";
    }
  }
  oPage << "</tbody>\n</table>\n</section>\n";
}

// A check's item in the tree, laid out alone.
std::string CheckItem(const MOXDqReport& iReport, const MOXDqReport::Check& iCheck) {
  // Without a stream the Page gathers its output, and Bytes hands it back as a string.
  Page item(nullptr);
  // The name serves as a CSS class and as the visible outcome. For a check that was not recorded
  // the text says so instead, while class and mark still follow the outcome.
  const char* outcome = MOXDqReport::OutcomeName(iCheck.outcome);
  item << "<li class=\"check " << outcome << "\"><span class=\"mark\">" << MOXDqReportOptions::MarkOf(iCheck.outcome).symbol
       << "</span><span class=\"title\">";
  item.Text(iReport.TitleOf(iCheck)) << "</span> <span class=\"weight\">weight ";
  item.Text(iCheck.hasWeight ? std::to_string(iCheck.weight) : "-") << "</span> <span class=\"outcome\">"
                                                                     << (iCheck.recorded ? outcome : "not recorded")
                                                                     << "</span></li>\n";
  return item.Bytes();
}

// The nodes [iFrom, iTo) of the tree with the closings that fall among them.
void TreePart(Page& oPage, const MOXDqReport& iReport, int iFrom, int iTo) {
  // Local to the call, so one part shares no laid out items with another.
  MOXDqReportCheckLayouts items;
  const auto& nodes = iReport.Nodes();
  iReport.WalkPart(
      iFrom, iTo,
      [&](int iNode, const std::string&) {
        const MOXDqReport::Node& node = nodes[iNode];
        // The element stays open at the end of this callback, because the child nodes nest inside
        // it. The second callback writes the closing tag.
        oPage << "<details class=\"node\" open><summary><span class=\"label\">";
        oPage.Text(node.instance.empty() ? "(no label)" : node.instance) << "</span> <span class=\"id\">";
        oPage.Text(node.physicalId) << "</span> ";
        const std::optional<double> score = node.total.Score();
        const std::string shown = Page::Shown(score);
        oPage.Bar(score, 100, shown) << " <span class=\"pct\">";
        oPage.Text(shown) << "</span></summary>\n";
        if (node.firstCheck != node.endCheck) {
          oPage << "<ul class=\"checks\">\n";
          for (int c = node.firstCheck; c < node.endCheck; ++c) {
            const MOXDqReport::Check& check = iReport.Checks()[c];
            const MOXDqReportCheckLayouts::Key key = MOXDqReportCheckLayouts::KeyOf(check);
            // Checks with the same key get the same bytes, so the key must tell apart whatever
            // CheckItem reads: title, outcome, weight, hasWeight and recorded. An empty result
            // means that none was kept yet, which is unambiguous because an item is never empty.
            if (const std::string_view laid = items.Find(key); !laid.empty()) {
              oPage.Raw(laid);
              continue;
            }
            const std::string item = CheckItem(iReport, check);
            oPage.Raw(item);
            items.Keep(key, item);
          }
          oPage << "</ul>\n";
        }
      },
      [&](int) { oPage << "</details>\n"; });
}

void Tree(Page& oPage, const MOXDqReport& iReport) {
  oPage << "<section id=\"tree\">\n<h2>Product tree</h2>\n";
  const std::vector<int> cuts = MOXDqReportParts::Cuts(iReport);
  // Part i covers the nodes from cuts[i] up to but not including cuts[i + 1], so cuts holds one
  // entry more than there are parts: 0, 400, 900 would give the nodes 0 to 399 and 400 to 899.
  oPage.InParts(cuts, [&](Page& ioPart, std::size_t iPart) { TreePart(ioPart, iReport, cuts[iPart], cuts[iPart + 1]); });
  if (iReport.Empty()) oPage << "<p>The content names no element of the session.</p>\n";
  oPage << "</section>\n";
}

}  // namespace

void MOXDqReportHtml::Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut) {
  Page page(&oOut);
  const MOXDqReport::Heading& heading = iReport.heading;
  // A policy in a meta element governs what comes after it, so it stands ahead of the style. The
  // charset comes first, before any text that may go beyond ASCII.
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta http-equiv=\"Content-Security-Policy\" content=\"" << kPolicy << "\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<meta name=\"generator\" content=\"";
  page.Text(MOXDqReportTool::kName).Text(" ").Text(MOXDqReportTool::Version()) << "\">\n<title>Quality report of ";
  page.Text(heading.objectLabel.empty() ? heading.objectId : heading.objectLabel).Text(", result ").Text(heading.resultName)
      << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
  Header(page, iReport);
  page << "<main>\n";
  // An empty report has no root to draw, so the chart is left out; Tree then puts a sentence in
  // place of the nodes.
  if (!iReport.Empty()) TopLevelChart(page, iReport);
  // One result makes no trend, and TrendChart relies on there being at least one.
  if (iOptions.history.size() > 1) TrendChart(page, iOptions.history);
  Summary(page, iReport);
  Tree(page, iReport);
  page << "</main>\n</body>\n</html>\n";
}
