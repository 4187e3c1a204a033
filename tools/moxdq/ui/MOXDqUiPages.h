#pragma once
// The models of the dashboard's pages, each built from what the data source reads at the time it is
// asked; a page's HTML and its JSON twin are both written from the one model.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportDiff.h"
#include "MOXDqUiData.h"

namespace MOXDqUiPages {

using Object = MOXDqUiData::Object;
using Result = MOXDqUiData::Result;
using Figures = MOXDqUiData::Figures;
using Query = std::map<std::string, std::string>;

// The overview's trend holds the last this many scores of an object.
constexpr int kTrendResults = 10;
// A result page shows at most this many nodes of the tree; a larger tree is cut into pages.
constexpr int kNodesPerPage = 2000;
// The checks page names at most this many places where a check fails; the rest are counted.
constexpr int kPlacesPerCheck = 20;

// What a page asked for does not exist: a 404 that says what was not found.
class NotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The query asks for something the page cannot give: a 400 that says why.
class BadQuery : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Point {
  Result result;
  Figures figures;
};

struct OverviewRow {
  Object object;
  // Why the object's results cannot be read; empty when they were. Such a row has nothing else.
  std::string unreadable;
  int results = 0;
  Point latest;
  std::vector<Point> trend;             // the last kTrendResults, oldest first
  std::optional<double> change;         // the latest score less the trend's first score
  std::vector<std::string> newlyFailing;  // against the result before the latest
  std::optional<bool> passesGate;       // nothing: no gate set, or no score
};
struct Overview {
  std::optional<double> gate;  // the minimum score, from the URL's "gate"
  std::string sort = "tree";   // tree, score or trend
  bool descending = false;
  std::string filter;          // part of the object's label or id
  int withResults = 0;         // objects with results, before the filter
  int unreadable = 0;          // objects whose results cannot be read, before the filter
  int belowGate = 0;
  std::vector<OverviewRow> rows;
  std::string stamp;
};

struct ObjectPage {
  Object object;
  std::vector<Point> results;  // oldest first
  std::string stamp;
};

struct ResultPage {
  Object object;
  Result result;
  MOXDqReport report;
  std::vector<Point> history;  // the object's results, for the standalone report's trend
  std::string show = "all";    // all, failed, passed or other
  std::string search;          // part of a check title or a node's label
  int page = 1;
  int pages = 1;
  int matchingNodes = 0;       // nodes shown on all pages
  int shownChecks = 0;         // checks shown on all pages
  std::vector<int> nodes;      // the nodes of this page, depth first
  std::vector<bool> checkShown;  // by check index
  std::string stamp;
};

struct ComparePage {
  Object object;
  Result older;
  Result newer;
  MOXDqReportDiff diff;
  std::string stamp;
};

struct CheckPlace {
  Object object;
  Result result;
  int failed = 0;
};
struct CheckRow {
  std::string title;
  int failed = 0;         // failed checks of this title in all latest results
  int checks = 0;
  int objectsFailing = 0;
  int minWeight = 0;
  int maxWeight = 0;
  std::vector<CheckPlace> places;  // the first kPlacesPerCheck, in tree order
};
// An object whose results the server refused, and why.
struct UnreadableObject {
  Object object;
  std::string why;
};
struct ChecksPage {
  int objects = 0;  // objects with a latest result that could be rebuilt
  std::vector<CheckRow> rows;  // most failures first
  std::vector<UnreadableObject> unreadable;  // not counted in the rows
  std::string stamp;
};

// An object whose results cannot be read is a row that says why; when no object can be read (the
// server is down, or refuses every one), the first failure is thrown as if the page had one read.
Overview BuildOverview(MOXDqUiData& ioData, const Query& iQuery);
ObjectPage BuildObject(MOXDqUiData& ioData, const std::string& iObjectId);
ResultPage BuildResult(MOXDqUiData& ioData, const std::string& iObjectId, const std::string& iName,
                       const std::string& iRevision, const Query& iQuery);
// The query names the two results as "old" and "new", each NAME/REVISION with both parts encoded.
ComparePage BuildCompare(MOXDqUiData& ioData, const std::string& iObjectId, const Query& iQuery);
// Objects whose results cannot be read are listed apart, as the overview marks them.
ChecksPage BuildChecks(MOXDqUiData& ioData);

// How a result is named in the compare query: NAME/REVISION, each part encoded.
std::string ResultRef(const Result& iResult);

}  // namespace MOXDqUiPages
