/*
 * Writes the dashboard's pages as complete HTML strings from models computed beforehand. Each page
 * function makes a Page, which writes the head and navigation at once, appends its own markup, and
 * returns Closed(), which ends the document and hands the text over. Fixed markup and ready-made
 * paths go through <<, while names, titles and messages from outside go through Text, which
 * escapes them; keeping the two apart is what every function here relies on. Links are built by
 * ObjectPath, ResultPath and Query, so the addresses have one form on all pages.
 */
#include "MOXDqUiHtml.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "MOXDqReportMarkup.h"
#include "MOXUtf8.h"
#include "MOXDqUiText.h"

namespace MOXDqUiHtml {

namespace {

using MOXDqUiPages::Figures;
using MOXDqUiPages::Point;
using Outcome = MOXDqReport::Outcome;

// A page being written: raw markup as it is, every outside text escaped; the report's markup writer,
// its bytes kept for the answer.
class Html : public MOXDqReportMarkup<Html> {
 public:
  Html() : MOXDqReportMarkup(nullptr) {}

  // A missing score is worded differently from a score of zero, which is a real figure.
  Html& Score(const std::optional<double>& iScore) { return Text(iScore ? MOXDqReport::Percent(*iScore) : "no score"); }
};

// Builds the query part of a link. Names are written as given and values are encoded; a pair with
// an empty value is left out. An empty show, a q of "a" and a page of "2" give "?q=a&page=2", and
// when all values are empty the result is an empty string, so the bare path remains.
std::string Query(std::initializer_list<std::pair<const char*, std::string>> iPairs) {
  std::string query;
  for (const auto& [name, value] : iPairs) {
    if (value.empty()) continue;
    query += query.empty() ? "?" : "&";
    query += name;
    query += '=';
    query += MOXDqUiText::Encode(value);
  }
  return query;
}

// The one JSON block of a page, for its script: where its twin is and the stamp it was made at.
std::string FrameJson(const Frame& iFrame) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  // JSON must be valid UTF-8, and the address and the subject can carry text from outside, so both
  // are repaired first.
  const std::string api = MOXUtf8::Repaired(iFrame.api);
  writer.StartObject();
  writer.Key("api");
  writer.String(api.c_str(), static_cast<rapidjson::SizeType>(api.size()));
  writer.Key("stamp");
  writer.String(iFrame.stamp.c_str(), static_cast<rapidjson::SizeType>(iFrame.stamp.size()));
  const std::string subject = MOXUtf8::Repaired(iFrame.subject);
  writer.Key("subject");
  writer.String(subject.c_str(), static_cast<rapidjson::SizeType>(subject.size()));
  writer.EndObject();
  // A browser does not decode HTML escapes inside a script element, so Text would spoil the JSON
  // here; ForScript prepares it for that place instead.
  return MOXDqUiText::ForScript(std::string_view(buffer.GetString(), buffer.GetSize()));
}

// A dashboard page: made with its frame opened (head, navigation), taken with it closed (the script's
// block when the page has a twin).
class Page : public Html {
 public:
  // The title is escaped like any outside text, since it can hold an object's label. The frame is
  // kept by reference and read again in Closed, so it must outlive the page.
  Page(std::string_view iTitle, const Frame& iFrame) : mFrame(iFrame) {
    *this << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    Text(iTitle) << " · moxdq dashboard</title>\n<link rel=\"stylesheet\" href=\"/static/ui.css\">\n"
                    "<script src=\"/static/ui.js\" defer></script>\n</head>\n<body>\n"
                    "<header class=\"top\"><nav aria-label=\"Dashboard\"><a href=\"/\">Overview</a> "
                    "<a href=\"/checks\">Checks</a></nav>"
                    "<p id=\"live\" role=\"status\" aria-live=\"polite\"></p></header>\n<main id=\"main\">\n";
  }

  // Must be the last call on a page: it closes what the constructor opened and takes the collected
  // text away. Elements opened in between have to be closed by the page function itself.
  std::string Closed() {
    *this << "</main>\n";
    // A frame with an empty api address gets no block, so the script finds no element with this id
    // on such a page.
    if (!mFrame.api.empty()) *this << "<script type=\"application/json\" id=\"moxdq-page\">" << FrameJson(mFrame) << "</script>\n";
    *this << "</body>\n</html>\n";
    return Take();
  }

 private:
  const Frame& mFrame;
};

// A bar of the score, 100 units wide; only the track when there is no score.
void Bar(Html& oPage, const std::optional<double>& iScore) {
  // The bar is hidden from screen readers, so the score must also stand on the page as text.
  oPage << "<svg class=\"bar\" width=\"100\" height=\"10\" viewBox=\"0 0 100 10\" aria-hidden=\"true\">"
           "<rect class=\"track\" width=\"100\" height=\"10\"/>";
  if (iScore) {
    oPage << "<rect class=\"fill\" width=\"";
    // One unit of width is one percent. The clamp keeps the fill within the track and its width
    // from turning negative, which SVG does not allow.
    oPage.Fixed(std::clamp(*iScore, 0.0, 100.0)) << "\" height=\"10\"/>";
  }
  oPage << "</svg>";
}

// Each count has a symbol and a word beside its colour class, so the meaning does not hang on
// colour alone.
void Counts(Html& oPage, const MOXDqReport::Tally& iTally) {
  oPage << "<span class=\"counts\"><span class=\"passed\">" << MOXDqReportOptions::kPassedMark.symbol << ' ';
  oPage.Number(iTally.passed) << " passed</span> <span class=\"failed\">" << MOXDqReportOptions::kFailedMark.symbol << ' ';
  oPage.Number(iTally.failed) << " failed</span> <span class=\"other\">" << MOXDqReportOptions::kOtherMark.symbol << ' ';
  oPage.Number(iTally.other) << " other</span></span>";
}

void ResultName(Html& oPage, const MOXDqUiPages::Result& iResult) {
  // A result without a title is headed by its name. Name and revision follow in either case,
  // because they are what the address of the result is made of.
  oPage.Text(iResult.title.empty() ? iResult.name : iResult.title) << " <span class=\"id\">";
  oPage.Text(iResult.name) << " rev ";
  oPage.Text(iResult.revision) << "</span>";
}

std::string Date(const std::string& iIso) {
  // The form YYYY-MM-DDThh:mm:ssZ has 20 characters: 10 of date, the T at index 10, then 8 of time
  // from index 11. A text of another length is shown as it came.
  if (iIso.size() == 20) return iIso.substr(0, 10) + " " + iIso.substr(11, 8) + " UTC";
  return iIso.empty() ? "no date" : iIso;
}

// A line of scores: one circle per scored result, each with its title and, when iLinks, a link to it.
void ScoreLine(Html& oPage, const MOXDqUiPages::Object& iObject, const std::vector<Point>& iPoints, double iWidth,
               double iHeight, bool iLinks, const char* iClass, std::string_view iLabel) {
  // The linked form is the large chart: wider margins leave room for its bigger circles, and the
  // left one for the percent labels. The small form has the same thin margin on both sides.
  const double pad = iLinks ? 8 : 3;
  const double left = iLinks ? 44 : pad;  // room for the axis's labels
  const std::size_t count = iPoints.size();
  const auto xOf = [&](std::size_t i) {
    const double span = iWidth - left - pad;
    // Spreads the results evenly by position, not by date. In a width of 120 without links the
    // span is 114, so four results stand at 3, 41, 79 and 117. A single result goes to the middle,
    // at 60, which also avoids dividing by zero.
    return left + (count > 1 ? span * static_cast<double>(i) / static_cast<double>(count - 1) : span / 2);
  };
  // SVG's y grows downwards, so the score is turned round. In a height of 28 with a margin of 3, a
  // score of 100 lies at 3, 50 at 14 and 0 at 25.
  const auto yOf = [&](double iScore) { return pad + (iHeight - 2 * pad) * (100 - std::clamp(iScore, 0.0, 100.0)) / 100.0; };
  oPage << "<svg class=\"" << iClass << "\" width=\"";
  oPage.Fixed(iWidth) << "\" height=\"";
  oPage.Fixed(iHeight) << "\" viewBox=\"0 0 ";
  oPage.Fixed(iWidth) << " ";
  // An element with the role img is read as one picture and its children are passed over, so the
  // chart with links is a group instead, which keeps each link reachable.
  oPage.Fixed(iHeight) << "\" " << (iLinks ? "role=\"group\"" : "role=\"img\"") << " aria-label=\"";
  oPage.Text(iLabel) << "\">";
  if (iLinks) {
    for (const int level : {0, 50, 100}) {
      oPage << "<text class=\"axis-label\" x=\"0\" y=\"";
      // The y of an SVG text is its baseline; the 4 units move the label down so that it sits
      // about level with its line.
      oPage.Fixed(yOf(level) + 4) << "\">";
      oPage.Number(level) << "%</text><line class=\"axis\" x1=\"";
      oPage.Fixed(left) << "\" x2=\"";
      oPage.Fixed(iWidth) << "\" y1=\"";
      oPage.Fixed(yOf(level)) << "\" y2=\"";
      oPage.Fixed(yOf(level)) << "\"/>";
    }
  }
  oPage << "<polyline class=\"line\" points=\"";
  for (std::size_t i = 0; i < count; ++i) {
    // A result without a score adds no point but keeps its place on the x axis. With the scores
    // 80, none and 60, the line runs straight from the first place to the third.
    if (const auto score = iPoints[i].figures.Score()) {
      oPage.Fixed(xOf(i)) << ",";
      oPage.Fixed(yOf(*score)) << " ";
    }
  }
  oPage << "\"/>";
  // A second pass, because SVG paints in document order: the circles have to come after the line
  // to lie on top of it.
  for (std::size_t i = 0; i < count; ++i) {
    const auto score = iPoints[i].figures.Score();
    if (!score) continue;
    if (iLinks) oPage << "<a class=\"point\" href=\"" << ResultPath(iObject, iPoints[i].result) << "\">";
    oPage << "<circle r=\"" << (iLinks ? "5" : "2.5") << "\" cx=\"";
    oPage.Fixed(xOf(i)) << "\" cy=\"";
    // The title element is the circle's tooltip and names the result, its date and its score.
    oPage.Fixed(yOf(*score)) << "\"><title>";
    oPage.Text(iPoints[i].result.name).Text(" revision ").Text(iPoints[i].result.revision).Text(", ");
    oPage.Text(Date(iPoints[i].result.created)).Text(": ").Score(score) << "</title></circle>";
    if (iLinks) oPage << "</a>";
  }
  oPage << "</svg>";
}

// The path is written as raw markup and extended with the report names, so it must be encoded
// already and carry no query. Result passes what ResultPath returned.
void Downloads(Html& oPage, const std::string& iPath) {
  oPage << "<p class=\"downloads\">The same result as <a href=\"" << iPath << "/report.sarif\" download>SARIF</a>, "
        << "<a href=\"" << iPath << "/report.junit.xml\" download>JUnit</a>, <a href=\"" << iPath
        << "/report.json\" download>JSON</a> or a <a href=\"" << iPath << "/report.html\" download>standalone HTML page</a>.</p>\n";
}

}  // namespace

std::string ObjectPath(const MOXDqUiPages::Object& iObject) { return "/object/" + MOXDqUiText::Encode(iObject.id); }

// Each part is encoded by itself and the slashes between them are added afterwards, so the slashes
// remain the separators of the path.
std::string ResultPath(const MOXDqUiPages::Object& iObject, const MOXDqUiPages::Result& iResult) {
  return ObjectPath(iObject) + "/result/" + MOXDqUiText::Encode(iResult.name) + "/" + MOXDqUiText::Encode(iResult.revision);
}

std::string Overview(const MOXDqUiPages::Overview& iModel, const Frame& iFrame) {
  Page page("Overview", iFrame);
  const std::string gate = iModel.gate ? MOXDqReport::Percent(*iModel.gate) : std::string();
  std::string gateValue;
  if (iModel.gate) {
    char text[32];
    // The number field needs a bare number, not the percent text shown in the summary: %g turns
    // 80.0 into "80" and 82.5 into "82.5". Without a gate the value stays empty, which leaves the
    // field blank and makes Query drop it from the sort links.
    std::snprintf(text, sizeof text, "%g", *iModel.gate);
    gateValue = text;
  }
  page << "<h1>Design quality overview</h1>\n<p id=\"summary\">";
  page.Number(iModel.withResults) << (iModel.withResults == 1 ? " object has" : " objects have") << " results";
  if (iModel.unreadable > 0) {
    page << "; the results of ";
    page.Number(iModel.unreadable) << (iModel.unreadable == 1 ? " object cannot" : " objects cannot") << " be read";
  }
  if (!iModel.filter.empty()) {
    page << "; ";
    page.Number(static_cast<long long>(iModel.rows.size())) << " shown for “";
    page.Text(iModel.filter) << "”";
  }
  if (iModel.gate) {
    page << "; gate ";
    page.Text(gate) << ": ";
    page.Number(iModel.belowGate) << " below it";
  }
  page << ".</p>\n<form class=\"controls\" method=\"get\" action=\"/\">"
          "<label for=\"gate\">Gate, minimum score</label> <input id=\"gate\" name=\"gate\" type=\"number\" min=\"0\" max=\"100\" step=\"0.1\" value=\"";
  page.Text(gateValue) << "\"> <label for=\"q\">Filter by name</label> <input id=\"q\" name=\"q\" type=\"search\" value=\"";
  // The hidden fields carry the current sorting through a submit, since a GET form replaces the
  // whole query with its own fields. The sort links below do the same for the gate and the filter.
  page.Text(iModel.filter) << "\"><input type=\"hidden\" name=\"sort\" value=\"";
  page.Text(iModel.sort) << "\"><input type=\"hidden\" name=\"order\" value=\"" << (iModel.descending ? "desc" : "asc")
                         << "\"> <button type=\"submit\">Apply</button></form>\n";
  page << "<p class=\"hint\">The gate is kept in the page's address, so a bookmark keeps it.</p>\n";
  if (iModel.rows.empty()) {
    // Two cases end here: no object has anything to show, or there are objects but the filter left
    // none. Unreadable objects count for the second case, because they would have had a row.
    page << "<p id=\"empty\">" << (iModel.withResults + iModel.unreadable == 0 ? "No object of the session has a result yet." : "No object matches the filter.")
         << "</p>\n";
    return page.Closed();
  }
  // A column's sort link: the other order when the page is sorted by it already.
  const auto sortLink = [&](const char* iSort, const char* iLabel) {
    const bool current = iModel.sort == iSort;
    // A column not sorted by yet starts descending, except the tree, which starts in its natural
    // order. On a page sorted by score descending, the Score link asks for ascending, Trend for
    // descending and Object for ascending.
    const bool descending = current ? !iModel.descending : std::string_view(iSort) != "tree";
    page << "<th scope=\"col\"";
    if (current) page << " aria-sort=\"" << (iModel.descending ? "descending" : "ascending") << "\"";
    page << "><a class=\"sort\" href=\"/" << Query({{"sort", iSort}, {"order", descending ? "desc" : "asc"}, {"gate", gateValue}, {"q", iModel.filter}})
         << "\">" << iLabel << "</a></th>";
  };
  page << "<table id=\"objects\">\n<thead><tr>";
  sortLink("tree", "Object");
  page << "<th scope=\"col\">Latest result</th>";
  sortLink("score", "Score");
  page << "<th scope=\"col\">Checks</th>";
  sortLink("trend", "Trend");
  page << "<th scope=\"col\">Gate</th><th scope=\"col\">Newly failing</th></tr></thead>\n<tbody>\n";
  for (const MOXDqUiPages::OverviewRow& row : iModel.rows) {
    page << "<tr class=\"object" << (row.unreadable.empty() ? "" : " unreadable") << "\" data-id=\"";
    page.Text(row.object.id) << "\"><td class=\"name depth-";
    // Depths above 8 share the class depth-8, so the style sheet needs only a fixed number of
    // indents.
    page.Number(std::min(row.object.depth, 8)) << "\"><a href=\"" << ObjectPath(row.object) << "\">";
    page.Text(row.object.label) << "</a></td>";
    if (!row.unreadable.empty()) {
      // The error takes the place of the six cells after the name, so colspan must follow the
      // number of columns in the head, which is seven. The row ends here, because an unreadable
      // object has no latest result to show.
      page << "<td colspan=\"6\" class=\"failed\">" << MOXDqReportOptions::kFailedMark.symbol << " Its results cannot be read: ";
      page.Text(row.unreadable) << "</td></tr>\n";
      continue;
    }
    page << "<td><a href=\"" << ResultPath(row.object, row.latest.result) << "\">";
    page.Text(Date(row.latest.result.created)) << "</a> <span class=\"dim\">(";
    page.Number(row.results) << (row.results == 1 ? " result" : " results") << ")</span></td><td class=\"score\">";
    Bar(page, row.latest.figures.Score());
    page << " <span class=\"pct\">";
    page.Score(row.latest.figures.Score()) << "</span></td><td>";
    Counts(page, row.latest.figures.tally);
    page << "</td><td class=\"trend\">";
    // The small chart is read as one picture, so this label is where a screen reader gets the
    // scores from. A result without a score is named "none", which keeps the number of entries
    // equal to the number announced. ScoreLine escapes the text.
    std::string label = "last ";
    label += std::to_string(row.trend.size());
    label += " scores:";
    for (const Point& point : row.trend) {
      label += ' ';
      label += point.figures.Score() ? MOXDqReport::Percent(*point.figures.Score()) : "none";
    }
    ScoreLine(page, row.object, row.trend, 120, 28, false, "spark", label);
    page << " <span class=\"change\">";
    if (row.change) {
      // Only a rise needs a sign added, as a negative number brings its own. Without a change to
      // report, the cell shows a dash rather than a zero.
      if (*row.change > 0) page << "+";
      page.Fixed(*row.change);
    } else {
      page << "–";
    }
    page << "</span></td><td class=\"gate\">";
    // passesGate has three states. This first test asks whether there is a verdict at all; only
    // then does the dereferenced value tell passing from failing. Swapping the two would read an
    // empty optional.
    if (!row.passesGate) page << "<span class=\"dim\">–</span>";
    else if (*row.passesGate) page << "<span class=\"passed\">" << MOXDqReportOptions::kPassedMark.symbol << " passes</span>";
    else page << "<span class=\"failed\">" << MOXDqReportOptions::kFailedMark.symbol << " below</span>";
    page << "</td><td class=\"newly\">";
    if (row.newlyFailing.empty()) {
      page << "<span class=\"dim\">none</span>";
    } else {
      page << "<ul>";
      for (const std::string& title : row.newlyFailing) {
        page << "<li class=\"failed\">";
        page.Text(title) << "</li>";
      }
      page << "</ul>";
    }
    page << "</td></tr>\n";
  }
  page << "</tbody>\n</table>\n";
  return page.Closed();
}

std::string Object(const MOXDqUiPages::ObjectPage& iModel, const Frame& iFrame) {
  Page page(iModel.object.label, iFrame);
  page << "<h1>";
  page.Text(iModel.object.label) << " <span class=\"id\">";
  page.Text(iModel.object.id) << "</span></h1>\n";
  // Leaves before the chart and the comparison form, which make sense only with at least one
  // result.
  if (iModel.results.empty()) {
    page << "<p id=\"empty\">No result is attached to this object.</p>\n";
    return page.Closed();
  }
  page << "<p id=\"summary\">";
  page.Number(static_cast<long long>(iModel.results.size())) << (iModel.results.size() == 1 ? " result" : " results")
                                                             << ", oldest first.</p>\n<section aria-labelledby=\"history-heading\">"
                                                                "<h2 id=\"history-heading\">Score of each result</h2>\n";
  // Draws all results of the table in the same order, so the first point from the left belongs to
  // the first row.
  ScoreLine(page, iModel.object, iModel.results, 720, 200, true, "history", "score of each result, oldest first; each point links to its result");
  // Submitting sends the two picked radio buttons as old and new in the query of the compare
  // address, so a comparison can be bookmarked.
  page << "\n</section>\n<form method=\"get\" action=\"" << ObjectPath(iModel.object)
       << "/compare\">\n<table id=\"results\">\n<caption>Results, oldest first; pick two to compare</caption>\n"
          "<thead><tr><th scope=\"col\">Older</th><th scope=\"col\">Newer</th><th scope=\"col\">Name</th><th scope=\"col\">Revision</th>"
          "<th scope=\"col\">Title</th><th scope=\"col\">Owner</th><th scope=\"col\">Date</th><th scope=\"col\">Profile</th>"
          "<th scope=\"col\">Score</th><th scope=\"col\">Checks</th></tr></thead>\n<tbody>\n";
  const std::size_t count = iModel.results.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Point& point = iModel.results[i];
    // One string stands for name and revision together, because a radio button can send only a
    // single value. Both columns of the row use the same one.
    const std::string ref = MOXDqUiPages::ResultRef(point.result);
    std::string described = point.result.name + " revision " + point.result.revision;
    page << "<tr class=\"result\"><td><input type=\"radio\" name=\"old\" value=\"";
    page.Text(ref) << "\" aria-label=\"";
    // The last two results are picked at the start: of three, the second is the older and the
    // third the newer. A single result is picked as the newer and leaves the older column without
    // a choice.
    page.Text("older: " + described) << "\"" << (count >= 2 && i == count - 2 ? " checked" : "")
                                     << "></td><td><input type=\"radio\" name=\"new\" value=\"";
    page.Text(ref) << "\" aria-label=\"";
    page.Text("newer: " + described) << "\"" << (i == count - 1 ? " checked" : "") << "></td><td><a href=\""
                                     << ResultPath(iModel.object, point.result) << "\">";
    page.Text(point.result.name) << "</a></td><td>";
    page.Text(point.result.revision) << "</td><td>";
    page.Text(point.result.title) << "</td><td>";
    page.Text(point.result.owner) << "</td><td>";
    page.Text(Date(point.result.created)) << "</td><td>";
    // The profile's name is empty when the session does not know the profile, so its id is shown
    // instead.
    page.Text(point.result.profileName.empty() ? point.result.profileId : point.result.profileName) << "</td><td class=\"pct\">";
    page.Score(point.figures.Score()) << "</td><td>";
    Counts(page, point.figures.tally);
    page << "</td></tr>\n";
  }
  page << "</tbody>\n</table>\n<p><button type=\"submit\" id=\"compare\">Compare the two picked results</button></p>\n</form>\n";
  return page.Closed();
}

std::string Result(const MOXDqUiPages::ResultPage& iModel, const Frame& iFrame) {
  Page page(iModel.object.label + ", result " + iModel.result.name, iFrame);
  const MOXDqReport& report = iModel.report;
  // Totals of the whole report: the filter and the paging below change which checks are listed,
  // not this score.
  const MOXDqReport::Tally totals = report.Totals();
  const std::string path = ResultPath(iModel.object, iModel.result);
  page << "<h1>Result of <a href=\"" << ObjectPath(iModel.object) << "\">";
  page.Text(iModel.object.label) << "</a>: <span class=\"pct\">";
  page.Score(totals.Score()) << "</span></h1>\n<dl class=\"facts\">\n<dt>Result</dt><dd>";
  ResultName(page, iModel.result);
  page << "</dd>\n<dt>Owner</dt><dd>";
  page.Text(iModel.result.owner) << "</dd>\n<dt>Date</dt><dd>";
  page.Text(Date(iModel.result.created)) << "</dd>\n<dt>Profile</dt><dd>";
  // The profile is named from the report's own heading, with its id as the fallback.
  page.Text(report.heading.profileName.empty() ? report.heading.profileId : report.heading.profileName) << "</dd>\n<dt>Score</dt><dd>";
  Bar(page, totals.Score());
  page << " ";
  // The two weights are those the score is explained by; the counts after them are numbers of
  // checks, so the two need not be in proportion.
  page.Number(totals.passedWeight) << " of ";
  page.Number(totals.JudgedWeight()) << " judged weight passed; ";
  Counts(page, totals);
  page << "</dd>\n</dl>\n";
  Downloads(page, path);
  // The filter goes in the address: a filtered tree can be bookmarked and shared.
  page << "<form class=\"controls\" method=\"get\" action=\"" << path << "\"><fieldset><legend>Show checks</legend>";
  // Each word is the value sent, the text of the label and what iModel.show is compared with, so a
  // changed word here has to change in the model too.
  for (const char* show : {"all", "failed", "passed", "other"}) {
    page << "<label><input type=\"radio\" name=\"show\" value=\"" << show << "\"" << (iModel.show == show ? " checked" : "")
         << "> " << show << "</label> ";
  }
  page << "</fieldset> <label for=\"q\">Search checks and nodes</label> <input id=\"q\" name=\"q\" type=\"search\" value=\"";
  page.Text(iModel.search) << "\"> <button type=\"submit\">Apply</button></form>\n"
                              "<p class=\"tree-actions\"><button type=\"button\" id=\"collapse-all\">Collapse all</button> "
                              "<button type=\"button\" id=\"expand-all\">Expand all</button></p>\n<p id=\"shown\">";
  // These counts are for the whole filtered tree, not for the nodes on this page alone.
  page.Number(iModel.matchingNodes) << " of ";
  page.Number(static_cast<long long>(report.Nodes().size())) << " nodes and ";
  page.Number(iModel.shownChecks) << " of ";
  page.Number(static_cast<long long>(report.Checks().size())) << " checks shown";
  if (iModel.pages > 1) {
    page << "; page ";
    page.Number(iModel.page) << " of ";
    page.Number(iModel.pages) << ", ";
    page.Number(MOXDqUiPages::kNodesPerPage) << " nodes a page";
  }
  page << ".</p>\n<section id=\"tree\" aria-label=\"Product tree\">\n";
  const auto& nodes = report.Nodes();
  // The nodes whose details element is still open, outermost first. It mirrors the nesting of the
  // markup: an entry is added as an element opens and removed as it closes.
  std::vector<int> open;
  const auto openNode = [&](int iNode, bool iContext) {
    const MOXDqReport::Node& node = nodes[iNode];
    // Elements start open, so the tree can be read in full without the script. A context node gets
    // its heading only, marked as continued.
    page << "<details class=\"node" << (iContext ? " context" : "") << "\" open><summary><span class=\"label\">";
    page.Text(node.instance.empty() ? "(no label)" : node.instance) << "</span> <span class=\"id\">";
    page.Text(node.physicalId) << "</span> ";
    Bar(page, node.total.Score());
    page << " <span class=\"pct\">";
    page.Score(node.total.Score()) << "</span>" << (iContext ? " <span class=\"dim\">(continued)</span>" : "") << "</summary>\n";
    open.push_back(iNode);
  };
  for (const int n : iModel.nodes) {
    // A node's descendants are the indices from it up to, but not including, its end. If node 0
    // ends at 5 and nodes 1 and 2 end at 3, reaching node 3 closes 2 and 1 and leaves 0 open. This
    // needs iModel.nodes in ascending order.
    while (!open.empty() && nodes[open.back()].end <= n) {
      page << "</details>\n";
      open.pop_back();
    }
    // Only an empty stack triggers this. Later in a page, a node is placed straight under the
    // nearest ancestor still open, so an ancestor that should appear must stand in the list before
    // it.
    if (open.empty() && nodes[n].parent >= 0) {
      // The page starts inside the tree: its ancestors are shown first, as the way to it.
      std::vector<int> ancestors;
      // The climb collects the nearest ancestor first, until a negative parent marks the root, so
      // they are opened in reverse. For node 4 under 3 under 0 it collects 3 and 0, then opens 0,
      // 3 and at last 4.
      for (int up = nodes[n].parent; up >= 0; up = nodes[up].parent) ancestors.push_back(up);
      for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) openNode(*a, true);
    }
    openNode(n, false);
    const MOXDqReport::Node& node = nodes[n];
    bool any = false;
    // The checks of a node are a half-open range in the report's list, and checkShown uses the
    // same numbers, so it needs an entry for each check of the report, not just for those on this
    // page.
    for (int c = node.firstCheck; c < node.endCheck; ++c) {
      if (!iModel.checkShown[c]) continue;
      // The list is opened at the first check shown, so a node whose checks are all filtered out
      // gets no empty list.
      if (!any) page << "<ul class=\"checks\">\n";
      any = true;
      const MOXDqReport::Check& check = report.Checks()[c];
      // The outcome's name serves as a class for the style sheet and as the word at the end of the
      // line.
      const char* outcome = MOXDqReport::OutcomeName(check.outcome);
      page << "<li class=\"check " << outcome << "\"><span class=\"mark\" aria-hidden=\"true\">" << MOXDqReportOptions::MarkOf(check.outcome).symbol
           << "</span> <span class=\"title\">";
      page.Text(report.TitleOf(check)) << "</span> <span class=\"weight\">weight ";
      // A check without a weight shows a dash, so that it is not taken for one of weight 0. An
      // unrecorded check says so in words, while its class and mark still come from its outcome.
      page.Text(check.hasWeight ? std::to_string(check.weight) : "-") << "</span> <span class=\"outcome\">"
                                                                      << (check.recorded ? outcome : "not recorded") << "</span></li>\n";
    }
    if (any) page << "</ul>\n";
  }
  // Closes whatever the last node left open; the closing tags are alike, so only their number
  // matters.
  for (std::size_t i = 0; i < open.size(); ++i) page << "</details>\n";
  // An empty report is told apart from a filter that matches nothing, since changing the filter
  // helps only in the second case.
  if (report.Empty()) page << "<p>The content names no element of the session.</p>\n";
  else if (iModel.nodes.empty()) page << "<p id=\"nothing\">No check or node matches.</p>\n";
  page << "</section>\n";
  if (iModel.pages > 1) {
    page << "<nav class=\"pages\" aria-label=\"Pages of the tree\">";
    // Query leaves out empty values, so the links of an unfiltered tree carry just the page, as in
    // "?page=2".
    const std::string show = iModel.show == "all" ? std::string() : iModel.show;
    for (int p = 1; p <= iModel.pages; ++p) {
      if (p == iModel.page) {
        page << "<span aria-current=\"page\">";
        page.Number(p) << "</span> ";
      } else {
        page << "<a href=\"" << path << Query({{"show", show}, {"q", iModel.search}, {"page", std::to_string(p)}}) << "\">";
        page.Number(p) << "</a> ";
      }
    }
    page << "</nav>\n";
  }
  return page.Closed();
}

std::string Compare(const MOXDqUiPages::ComparePage& iModel, const Frame& iFrame) {
  using Change = MOXDqReportDiff::Change;
  Page page(iModel.object.label + ", compare", iFrame);
  const MOXDqReportDiff& diff = iModel.diff;
  page << "<h1>What changed on <a href=\"" << ObjectPath(iModel.object) << "\">";
  page.Text(iModel.object.label) << "</a></h1>\n<dl class=\"facts\">\n<dt>Older</dt><dd><a href=\""
                                 << ResultPath(iModel.object, iModel.older) << "\">";
  ResultName(page, iModel.older);
  page << "</a>, ";
  page.Text(Date(iModel.older.created)) << "</dd>\n<dt>Newer</dt><dd><a href=\"" << ResultPath(iModel.object, iModel.newer) << "\">";
  ResultName(page, iModel.newer);
  page << "</a>, ";
  page.Text(Date(iModel.newer.created)) << "</dd>\n<dt>Score</dt><dd id=\"score-change\">";
  page.Score(diff.ScoreBefore()) << " → ";
  page.Score(diff.ScoreAfter());
  // A difference needs both scores. When one is missing, the line above already says so and
  // nothing is added.
  if (diff.ScoreBefore() && diff.ScoreAfter()) {
    const double change = *diff.ScoreAfter() - *diff.ScoreBefore();
    page << " (" << (change > 0 ? "+" : "");
    page.Fixed(change) << ")";
  }
  page << "</dd>\n</dl>\n";
  // Each group is a section: its id, also the stem of the heading's id, its heading, and the test
  // that picks its checks. A further group needs only another entry in the table.
  struct Group {
    const char* id;
    const char* heading;
    bool (*member)(const MOXDqReportDiff::CheckChange&);
  };
  const Group groups[] = {
      {"new-failures", "New failures",
       [](const MOXDqReportDiff::CheckChange& iCheck) {
         // The same rule as in MOXDqUiData::NewlyFailing, so a change to one has to be made to the
         // other. There a title is listed once; here a check failing on two nodes gives two rows.
         return iCheck.change == Change::NewlyFailed || (iCheck.change == Change::New && iCheck.after == Outcome::Failed);
       }},
      {"fixed", "Fixed", [](const MOXDqReportDiff::CheckChange& iCheck) { return iCheck.change == Change::Fixed; }},
      {"still-failing", "Still failing", [](const MOXDqReportDiff::CheckChange& iCheck) { return iCheck.change == Change::StillFailing; }},
  };
  for (const Group& group : groups) {
    // Gathered before anything is written, because the count stands in the heading above the rows.
    // A check that fits no group, such as a new one that passed, is not listed.
    std::vector<std::pair<const MOXDqReportDiff::NodeChange*, const MOXDqReportDiff::CheckChange*>> members;
    for (const MOXDqReportDiff::NodeChange& node : diff.Nodes())
      for (const MOXDqReportDiff::CheckChange& check : node.checks)
        if (group.member(check)) members.emplace_back(&node, &check);
    page << "<section id=\"" << group.id << "\" aria-labelledby=\"" << group.id << "-heading\"><h2 id=\"" << group.id << "-heading\">"
         << group.heading << " <span class=\"count\">";
    page.Number(static_cast<long long>(members.size())) << "</span></h2>\n";
    // An empty group keeps its section with a count of 0, so its id exists on every comparison
    // page.
    if (members.empty()) {
      page << "<p class=\"dim\">none</p></section>\n";
      continue;
    }
    page << "<table><thead><tr><th scope=\"col\">Check</th><th scope=\"col\">Node</th></tr></thead><tbody>\n";
    for (const auto& [node, check] : members) {
      page << "<tr><td>";
      page.Text(check->title) << "</td><td>";
      page.Text(node->path) << "</td></tr>\n";
    }
    page << "</tbody></table></section>\n";
  }
  return page.Closed();
}

std::string Checks(const MOXDqUiPages::ChecksPage& iModel, const Frame& iFrame) {
  Page page("Checks", iFrame);
  // The rows are written in the order the model holds them; the summary promises most failures
  // first, so they must arrive sorted.
  page << "<h1>Checks across the latest results</h1>\n<p id=\"summary\">";
  page.Number(static_cast<long long>(iModel.rows.size())) << " check titles in the latest results of ";
  page.Number(iModel.objects) << (iModel.objects == 1 ? " object" : " objects") << ", most failures first.</p>\n";
  // Objects that could not be read are named with the reason, as the counts in the table would
  // otherwise seem to cover them.
  if (!iModel.unreadable.empty()) {
    page << "<p class=\"failed\">" << MOXDqReportOptions::kFailedMark.symbol << " Not counted: the results of ";
    page.Number(static_cast<long long>(iModel.unreadable.size()))
        << (iModel.unreadable.size() == 1 ? " object cannot" : " objects cannot") << " be read.</p>\n<ul id=\"unreadable\">";
    for (const MOXDqUiPages::UnreadableObject& unreadable : iModel.unreadable) {
      page << "<li><a href=\"" << ObjectPath(unreadable.object) << "\">";
      page.Text(unreadable.object.label) << "</a>: ";
      page.Text(unreadable.why) << "</li>";
    }
    page << "</ul>\n";
  }
  // The summary already says that there are 0 check titles, so no empty table follows.
  if (iModel.rows.empty()) {
    return page.Closed();
  }
  page << "<table id=\"checks\">\n<thead><tr><th scope=\"col\">Check</th><th scope=\"col\">Failed</th><th scope=\"col\">Objects failing</th>"
          "<th scope=\"col\">Weight</th><th scope=\"col\">Where it fails</th></tr></thead>\n<tbody>\n";
  for (const MOXDqUiPages::CheckRow& row : iModel.rows) {
    page << "<tr class=\"check\"><td class=\"title\">";
    page.Text(row.title) << "</td><td class=\"n\">";
    page.Number(row.failed) << " of ";
    page.Number(row.checks) << "</td><td class=\"n\">";
    page.Number(row.objectsFailing) << "</td><td class=\"n\">";
    page.Number(row.minWeight);
    // A range is shown only when the weights differ: 3 and 5 give "3–5", while 3 and 3 give "3".
    if (row.maxWeight != row.minWeight) page.Text("–").Number(row.maxWeight);
    page << "</td><td>";
    if (row.places.empty()) page << "<span class=\"dim\">nowhere</span>";
    for (const MOXDqUiPages::CheckPlace& place : row.places) {
      // Opens the result already filtered to failed checks and searched for this title, using the
      // same show and q fields as the form on the result page.
      page << "<a href=\"" << ResultPath(place.object, place.result) << Query({{"show", "failed"}, {"q", row.title}}) << "\">";
      page.Text(place.object.label) << "</a> ";
    }
    // The model may list fewer places than there are failing objects. With 12 failing and 5
    // listed, the cell ends in "and 7 more".
    if (row.objectsFailing > static_cast<int>(row.places.size())) {
      page << "<span class=\"dim\">and ";
      page.Number(row.objectsFailing - static_cast<long long>(row.places.size())) << " more</span>";
    }
    page << "</td></tr>\n";
  }
  page << "</tbody>\n</table>\n";
  return page.Closed();
}

// Heading and message are escaped like other outside text, so an error's own wording can be passed
// in unchanged.
std::string Problem(const std::string& iHeading, const std::string& iMessage, const Frame& iFrame) {
  Page page(iHeading, iFrame);
  page << "<h1>";
  page.Text(iHeading) << "</h1>\n<p id=\"problem\">";
  page.Text(iMessage) << "</p>\n<p><a href=\"/\">Back to the overview</a></p>\n";
  return page.Closed();
}

}  // namespace MOXDqUiHtml
