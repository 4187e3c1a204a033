/*
 * Builds the page models by reading objects, results and reports through the data source, then
 * filtering, sorting and cutting them as the query asks. Input the query gets wrong is thrown as
 * BadQuery, and something that does not exist as NotFound. The pages that span all objects read
 * each one through ObjectReads, so one refusal costs a row and not the page; the others let a
 * failure end the page. Along the way each builder feeds what it read into a stamp, whose hex form
 * goes into the model last.
 */
#include "MOXDqUiPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "MOXDqUiText.h"

namespace MOXDqUiPages {

namespace {

// These four fields are what a stamp knows of a result. The order of the calls matters as much as
// the values, so every page adds a result through here.
void AddResult(MOXDqUiText::Stamp& ioStamp, const Result& iResult) {
  ioStamp.Add(iResult.name);
  ioStamp.Add(iResult.revision);
  ioStamp.Add(iResult.created);
  ioStamp.Add(iResult.profileId);
}

// An object's results, with the object and each result added to the stamp of a page that lists them.
std::vector<Result> StampedResults(MOXDqUiData& ioData, const Object& iObject, MOXDqUiText::Stamp& ioStamp) {
  std::vector<Result> results = ioData.Results(iObject);
  ioStamp.Add(iObject.id);
  for (const Result& result : results) AddResult(ioStamp, result);
  return results;
}

// A parameter that is absent and one given without a value both come back as an empty string, so
// callers treat them alike.
std::string Value(const Query& iQuery, const char* iName) {
  const auto found = iQuery.find(iName);
  return found == iQuery.end() ? std::string() : found->second;
}

// No gate and a gate of 0 are different: the first returns nothing, the second is a real minimum
// that every row with a score is held against.
std::optional<double> Gate(const Query& iQuery) {
  const std::string text = Value(iQuery, "gate");
  if (text.empty()) return std::nullopt;
  double gate = 0;
  // The whole text must be a number: "80x" stops at the x and is refused. The isfinite test is
  // needed because from_chars also accepts "nan", which would slip past both range comparisons.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), gate);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(gate) || gate < 0 || gate > 100)
    throw BadQuery("the gate must be a score from 0 to 100, not \"" + text + "\"");
  return gate;
}

Object FindObject(MOXDqUiData& ioData, const std::string& iId) {
  std::optional<Object> object = ioData.FindObject(iId);
  if (!object) throw NotFound("the session has no object with the physical id \"" + iId + "\"");
  return std::move(*object);
}

Result FindResult(MOXDqUiData& ioData, const Object& iObject, const std::string& iName, const std::string& iRevision) {
  std::optional<Result> result = ioData.FindResult(iObject, iName, iRevision);
  if (!result)
    throw NotFound("no result \"" + iName + "\" revision \"" + iRevision + "\" is attached to " + iObject.label);
  return std::move(*result);
}

std::optional<std::pair<std::string, std::string>> SplitRef(const std::string& iRef) {
  // The split comes before the decoding, so a slash that appears only once a part is decoded stays
  // inside that part. "R1/" gives the name R1 with an empty revision, while "/A" is refused for
  // want of a name.
  const std::size_t slash = iRef.find('/');
  if (slash == std::string::npos) return std::nullopt;
  auto name = MOXDqUiText::Decode(std::string_view(iRef).substr(0, slash), false);
  auto revision = MOXDqUiText::Decode(std::string_view(iRef).substr(slash + 1), false);
  if (!name || !revision || name->empty()) return std::nullopt;
  return std::make_pair(std::move(*name), std::move(*revision));
}

// How a page reads object after object. The server out of reach ends the page at once (every other
// object would fail the same way, each after its own wait); an object the server refuses is set
// aside with why; when none could be read at all, the first refusal ends the page after all.
class ObjectReads {
 public:
  // Runs iRead; false, with why, when the server refused this object.
  template <typename Read>
  bool Try(Read&& iRead, std::string& oWhy) {
    try {
      iRead();
      mAnyRead = true;
      return true;
    } catch (const MOXDqUiData::Unreachable&) {
      throw;
    } catch (const std::exception& e) {
      // Keeps the exception itself, not just its text, so that Finish can rethrow it with its
      // original type.
      if (!mFirstRefusal) mFirstRefusal = std::current_exception();
      oWhy = e.what();
      return false;
    }
  }
  // Call once, after the last object. It does nothing when there were no objects, or when at least
  // one read succeeded; an object read and found to have no results counts as a success.
  void Finish() const {
    if (!mAnyRead && mFirstRefusal) std::rethrow_exception(mFirstRefusal);
  }

 private:
  bool mAnyRead = false;
  std::exception_ptr mFirstRefusal;
};

// An unreadable object in a page's stamp: the page changes when it can be read again, or fails otherwise.
void AddUnreadable(MOXDqUiText::Stamp& ioStamp, const Object& iObject, const std::string& iWhy) {
  ioStamp.Add(iObject.id);
  ioStamp.Add(iWhy);
}

// An object's row of the overview, without the gate; with its count of results alone unless iWhole.
OverviewRow OverviewRowOf(MOXDqUiData& ioData, const Object& iObject, MOXDqUiText::Stamp& ioStamp, bool iWhole) {
  OverviewRow row;
  row.object = iObject;
  const std::vector<Result> results = StampedResults(ioData, iObject, ioStamp);
  row.results = static_cast<int>(results.size());
  // An object hidden by the filter stops here: its results are already counted and in the stamp,
  // and the costlier figures are skipped.
  if (results.empty() || !iWhole) return row;
  // With 13 results and a trend of 10, first is 3 and the results 3 to 12 are taken. With 10 or
  // fewer, all are.
  const std::size_t first = results.size() > kTrendResults ? results.size() - kTrendResults : 0;
  for (std::size_t i = first; i < results.size(); ++i) row.trend.push_back({results[i], ioData.FiguresOf(iObject, results[i])});
  row.latest = row.trend.back();
  const std::optional<double> latest = row.latest.figures.Score();
  // Measures from the oldest trend point that has a score, then stops. Scores of none, 70, 75 and
  // 82 give 82 - 70 = 12. If only the latest has a score, it is compared with itself and the
  // change is 0; if the latest has none, the change stays empty.
  for (const Point& point : row.trend) {
    if (const auto score = point.figures.Score()) {
      if (latest) row.change = *latest - *score;
      break;
    }
  }
  if (results.size() >= 2) row.newlyFailing = ioData.NewlyFailing(iObject, results[results.size() - 2], results.back());
  return row;
}

}  // namespace

// The counterpart of SplitRef: the slash is added after the encoding, so it stands as the
// separator between the two parts.
std::string ResultRef(const Result& iResult) { return MOXDqUiText::Encode(iResult.name) + "/" + MOXDqUiText::Encode(iResult.revision); }

Overview BuildOverview(MOXDqUiData& ioData, const Query& iQuery) {
  Overview overview;
  overview.gate = Gate(iQuery);
  const std::string sort = Value(iQuery, "sort");
  if (!sort.empty() && sort != "tree" && sort != "score" && sort != "trend")
    throw BadQuery("the overview sorts by tree, score or trend, not \"" + sort + "\"");
  if (!sort.empty()) overview.sort = sort;
  // Any other value of "order", or none, means ascending; unlike "sort", it is not refused.
  overview.descending = Value(iQuery, "order") == "desc";
  overview.filter = Value(iQuery, "q");

  MOXDqUiText::Stamp stamp;
  ObjectReads reads;
  for (const Object& object : ioData.Objects()) {
    // The filter is worked out before the read but does not prevent it: hidden objects are still
    // read for their count and stamp, because withResults and unreadable cover the whole session.
    const bool shown = MOXDqUiText::Contains(object.label, overview.filter) || MOXDqUiText::Contains(object.id, overview.filter);
    OverviewRow row;
    std::string why;
    if (!reads.Try([&] { row = OverviewRowOf(ioData, object, stamp, shown); }, why)) {
      row = OverviewRow{};
      row.object = object;
      row.unreadable = why;
      AddUnreadable(stamp, object, why);
      ++overview.unreadable;
    }
    // An object that was read but has no results gets no row and is not counted.
    if (row.unreadable.empty() && row.results == 0) continue;
    if (row.unreadable.empty()) ++overview.withResults;
    if (!shown) continue;
    // A score equal to the gate passes: 80 against a gate of 80 is not below it. A row without a
    // score keeps passesGate empty and does not add to belowGate, which counts only rows that
    // passed the filter.
    if (overview.gate && row.latest.figures.Score()) {
      row.passesGate = *row.latest.figures.Score() >= *overview.gate;
      if (!*row.passesGate) ++overview.belowGate;
    }
    overview.rows.push_back(std::move(row));
  }
  reads.Finish();
  if (overview.sort != "tree") {
    // Rows without a figure go last whichever way it sorts; equal ones keep the tree's order.
    const bool byScore = overview.sort == "score";
    const auto figure = [byScore](const OverviewRow& iRow) { return byScore ? iRow.latest.figures.Score() : iRow.change; };
    std::stable_sort(overview.rows.begin(), overview.rows.end(), [&](const OverviewRow& iLeft, const OverviewRow& iRight) {
      const auto left = figure(iLeft);
      const auto right = figure(iRight);
      // Two rows without a figure compare false both ways and so count as equal, as the sort
      // requires. Figures of 70, none and 90 become 90, 70, none when descending and 70, 90, none
      // when ascending.
      if (!left || !right) return left.has_value() && !right.has_value();
      return overview.descending ? *left > *right : *left < *right;
    });
  }
  // The stamp was fed in the order of reading, so the sort above has no effect on it.
  overview.stamp = stamp.Hex();
  return overview;
}

ObjectPage BuildObject(MOXDqUiData& ioData, const std::string& iObjectId) {
  ObjectPage page;
  page.object = FindObject(ioData, iObjectId);
  MOXDqUiText::Stamp stamp;
  for (Result& result : ioData.Results(page.object)) {
    AddResult(stamp, result);
    // The figures must be fetched before the next line moves the result away.
    Figures figures = ioData.FiguresOf(page.object, result);
    page.results.push_back({std::move(result), figures});
  }
  page.stamp = stamp.Hex();
  return page;
}

ResultPage BuildResult(MOXDqUiData& ioData, const std::string& iObjectId, const std::string& iName,
                       const std::string& iRevision, const Query& iQuery) {
  ResultPage page;
  page.object = FindObject(ioData, iObjectId);
  const std::vector<Result> results = ioData.Results(page.object);
  // Searches the full list, which is needed below for the history as well. The found iterator
  // points into results, so that vector must stay unchanged while it is in use.
  const auto found = std::find_if(results.begin(), results.end(),
                                  [&](const Result& iResult) { return iResult.name == iName && iResult.revision == iRevision; });
  if (found == results.end())
    throw NotFound("no result \"" + iName + "\" revision \"" + iRevision + "\" is attached to " + page.object.label);
  page.result = *found;
  // The other results' figures first, each rebuilt alone (once: they are remembered), so that no
  // other report is held beside this one.
  for (const Result& result : results)
    if (&result != &*found) ioData.FiguresOf(page.object, result);
  std::optional<MOXDqReport> report = ioData.Report(page.object, page.result);
  if (!report)
    throw NotFound("the session has no quality profile \"" + page.result.profileId + "\" to rebuild result \"" + iName +
                   "\" against");
  page.report = std::move(*report);
  // Hands over the figures of the report just rebuilt, so the history loop below can ask for this
  // result's figures like the others' without another rebuild.
  ioData.RememberFigures(page.object, page.result, page.report);
  for (const Result& result : results) page.history.push_back({result, ioData.FiguresOf(page.object, result)});

  const std::string show = Value(iQuery, "show");
  if (!show.empty() && show != "all" && show != "failed" && show != "passed" && show != "other")
    throw BadQuery("a result page shows all, failed, passed or other checks, not \"" + show + "\"");
  if (!show.empty()) page.show = show;
  page.search = Value(iQuery, "q");

  // Which checks and nodes match, then every ancestor of a matching node, walked from the leaves up.
  const auto& nodes = page.report.Nodes();
  const auto& checks = page.report.Checks();
  page.checkShown.assign(checks.size(), false);
  std::vector<char> kept(nodes.size(), 0);
  // With no filter at all every node is kept, even one that has no checks and would otherwise
  // match nothing.
  const bool everyNode = page.show == "all" && page.search.empty();
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const MOXDqReport::Node& node = nodes[n];
    const bool labelMatches = !page.search.empty() && MOXDqUiText::Contains(node.instance, page.search);
    // A label match keeps a node by itself only when all outcomes are shown. With "failed" chosen,
    // the node also needs a failed check of its own, or a kept descendant.
    bool any = everyNode || (labelMatches && page.show == "all");
    for (int c = node.firstCheck; c < node.endCheck; ++c) {
      const MOXDqReport::Check& check = checks[c];
      const bool outcome = page.show == "all" || page.show == MOXDqReport::OutcomeName(check.outcome);
      // A match on the node's label lets through all its checks, whatever their titles; otherwise
      // each title has to match by itself. The outcome must fit in either case.
      const bool text = page.search.empty() || labelMatches || MOXDqUiText::Contains(page.report.TitleOf(check), page.search);
      if (outcome && text) {
        page.checkShown[c] = true;
        ++page.shownChecks;
        any = true;
      }
    }
    kept[n] = any ? 1 : 0;
  }
  // One backward pass is enough because a parent stands before its children. If only node 4
  // matches, with parent 1 and grandparent 0, step 4 marks 1 and step 1 then marks 0. Index 0 has
  // nothing before it and is skipped, and an empty tree ends the loop at its first test.
  for (std::size_t n = nodes.size(); n-- > 1;)
    if (kept[n] && nodes[n].parent >= 0) kept[nodes[n].parent] = 1;
  std::vector<int> matching;
  for (std::size_t n = 0; n < nodes.size(); ++n)
    if (kept[n]) matching.push_back(static_cast<int>(n));
  page.matchingNodes = static_cast<int>(matching.size());

  // Rounds up: 4001 nodes give (4001 + 1999) / 2000 = 3 pages. No match gives 0, raised to 1 so
  // that page 1 always exists.
  page.pages = std::max(1, static_cast<int>((matching.size() + kNodesPerPage - 1) / kNodesPerPage));
  const std::string wanted = Value(iQuery, "page");
  if (!wanted.empty()) {
    int number = 0;
    // Trailing characters and numbers too large for an int are refused like a page out of range.
    // The range depends on the filter, so a number that is valid for the full tree can be refused
    // for a narrower search.
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (error != std::errc() || end != wanted.data() + wanted.size() || number < 1 || number > page.pages)
      throw BadQuery(std::string("this tree has pages 1 to ") + std::to_string(page.pages) + ", not \"" + wanted + "\"");
    page.page = number;
  }
  // Page 3 of 4001 nodes runs from 4000 up to 4001, a single node. The end is clamped because the
  // last page is seldom full.
  const std::size_t from = static_cast<std::size_t>(page.page - 1) * kNodesPerPage;
  const std::size_t to = std::min(matching.size(), from + kNodesPerPage);
  page.nodes.assign(matching.begin() + static_cast<std::ptrdiff_t>(std::min(from, matching.size())),
                    matching.begin() + static_cast<std::ptrdiff_t>(to));

  // Covers the result on show alone, so the filter, the page number and the object's other results
  // do not alter it.
  MOXDqUiText::Stamp stamp;
  AddResult(stamp, page.result);
  page.stamp = stamp.Hex();
  return page;
}

ComparePage BuildCompare(MOXDqUiData& ioData, const std::string& iObjectId, const Query& iQuery) {
  const Object object = FindObject(ioData, iObjectId);
  const auto older = SplitRef(Value(iQuery, "old"));
  const auto newer = SplitRef(Value(iQuery, "new"));
  // A reference that is missing or malformed is a bad query; one that is well formed but names no
  // attached result is reported by FindResult as not found.
  if (!older || !newer) throw BadQuery("a comparison names two results: old=NAME/REVISION and new=NAME/REVISION");
  Result before = FindResult(ioData, object, older->first, older->second);
  Result after = FindResult(ioData, object, newer->first, newer->second);
  // One report at a time is rebuilt; the diff keeps only what changed, as `moxdq diff` does.
  std::optional<MOXDqReport> oldReport = ioData.Report(object, before);
  if (!oldReport) throw NotFound("the session has no quality profile \"" + before.profileId + "\" to rebuild \"" + before.name + "\" against");
  std::optional<MOXDqReport> newReport = ioData.Report(object, after);
  if (!newReport) throw NotFound("the session has no quality profile \"" + after.profileId + "\" to rebuild \"" + after.name + "\" against");
  // The fields are filled in declaration order, with the stamp left empty until it is worked out
  // below. Which side is older follows the query's "old" and "new"; the creation dates are not
  // compared.
  ComparePage page{object, before, after, MOXDqReportDiff::Compare(*oldReport, *newReport), {}};
  MOXDqUiText::Stamp stamp;
  AddResult(stamp, page.older);
  AddResult(stamp, page.newer);
  page.stamp = stamp.Hex();
  return page;
}

ChecksPage BuildChecks(MOXDqUiData& ioData) {
  ChecksPage page;
  std::vector<CheckRow> rows;
  // Maps a title to its index in rows rather than to a pointer, since rows moves its elements as
  // it grows. The indexes hold only until the sort below.
  std::map<std::string, std::size_t, std::less<>> byTitle;
  MOXDqUiText::Stamp stamp;
  ObjectReads reads;
  for (const Object& object : ioData.Objects()) {
    std::vector<Result> results;
    std::vector<MOXDqUiData::TitleFigures> titles;
    std::string why;
    const bool read = reads.Try(
        [&] {
          results = StampedResults(ioData, object, stamp);
          // Only the latest result counts towards the checks, though all of the object's results
          // go into the stamp.
          if (!results.empty()) titles = ioData.Titles(object, results.back());
        },
        why);
    if (!read) {
      AddUnreadable(stamp, object, why);
      page.unreadable.push_back({object, why});
      continue;
    }
    // Passes over both an object without results and one whose latest result yields no titles;
    // neither is counted in page.objects.
    if (titles.empty()) continue;
    ++page.objects;
    for (const MOXDqUiData::TitleFigures& figures : titles) {
      // rows.size() is the index the new row is about to get, so a title that was added must be
      // followed at once by the emplace_back below.
      auto [at, added] = byTitle.try_emplace(figures.title, rows.size());
      if (added) {
        CheckRow& row = rows.emplace_back();
        row.title = figures.title;
        // Seeds the range from the first figures seen. Left at the default of 0, the minimum would
        // stay 0 even for weights of 3 and 5.
        row.minWeight = figures.minWeight;
        row.maxWeight = figures.maxWeight;
      }
      CheckRow& row = rows[at->second];
      row.failed += figures.failed;
      row.checks += figures.checks;
      row.minWeight = std::min(row.minWeight, figures.minWeight);
      row.maxWeight = std::max(row.maxWeight, figures.maxWeight);
      // An object where the check never fails has already added to the check count and the weight
      // range, but is not a place where it fails.
      if (figures.failed == 0) continue;
      // Counted before the cap on places is applied, so the number stays exact once the list is
      // full.
      ++row.objectsFailing;
      if (row.places.size() < static_cast<std::size_t>(kPlacesPerCheck)) row.places.push_back({object, results.back(), figures.failed});
    }
  }
  // Orders by failures, then by how many objects they are spread over: 6 failures in 2 objects
  // come before 6 in one. Full ties keep the order in which the titles were first met.
  std::stable_sort(rows.begin(), rows.end(), [](const CheckRow& iLeft, const CheckRow& iRight) {
    if (iLeft.failed != iRight.failed) return iLeft.failed > iRight.failed;
    return iLeft.objectsFailing > iRight.objectsFailing;
  });
  reads.Finish();
  page.rows = std::move(rows);
  page.stamp = stamp.Hex();
  return page;
}

}  // namespace MOXDqUiPages
