/*
 * Turns a page model into JSON text that ends in a newline. Each public function makes its own
 * writer, opens the outermost object, fills it member by member and finishes with Take, so no
 * state outlives a call. The private helpers write the parts that recur (an object's members, a
 * result, a tally of checks) into the writer they are handed, and leave it at the nesting level
 * where they found it. A gate, change or weight that is not there is written as null, so a reader
 * finds the member either way.
 */
#include "MOXDqUiJson.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "MOXUtf8.h"
#include "MOXDqUiHtml.h"

namespace MOXDqUiJson {

namespace {

using MOXDqUiPages::Point;

// Chains calls onto one RapidJSON writer, which puts in the commas and colons itself. The caller
// keeps the order: inside an object every value needs its key first, and every start needs its
// matching end before Take.
class Json {
 public:
  Json() : mWriter(mBuffer) {}
  Json& Key(const char* iName) {
    mWriter.Key(iName);
    return *this;
  }
  // Every outside text made valid UTF-8 first: RapidJSON writes bytes as they come.
  Json& Text(std::string_view iText) {
    // Valid text goes straight from the caller's memory, with its length passed along because a
    // string_view need not end in a null byte. Only invalid text costs a repaired copy.
    if (MOXUtf8::IsValid(iText)) {
      mWriter.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
    } else {
      const std::string repaired = MOXUtf8::Repaired(iText);
      mWriter.String(repaired.c_str(), static_cast<rapidjson::SizeType>(repaired.size()));
    }
    return *this;
  }
  Json& Member(const char* iName, std::string_view iText) { return Key(iName).Text(iText); }
  // iName null: a value of an array, or of the key just written.
  Json& Member(const char* iName, long long iValue) {
    if (iName) mWriter.Key(iName);
    mWriter.Int64(iValue);
    return *this;
  }
  // An empty optional becomes null instead of dropping the member. Unlike the integer overload,
  // this one always writes the key, so iName must not be null here.
  Json& Member(const char* iName, const std::optional<double>& iValue) {
    mWriter.Key(iName);
    if (iValue) mWriter.Double(*iValue);
    else mWriter.Null();
    return *this;
  }
  Json& Flag(const char* iName, bool iValue) {
    if (iName) mWriter.Key(iName);
    mWriter.Bool(iValue);
    return *this;
  }
  Json& Null() {
    mWriter.Null();
    return *this;
  }
  Json& StartObject() {
    mWriter.StartObject();
    return *this;
  }
  Json& EndObject() {
    mWriter.EndObject();
    return *this;
  }
  // A null iName starts an array whose key is already written, or one that is itself an element of
  // an array.
  Json& StartArray(const char* iName) {
    if (iName) mWriter.Key(iName);
    mWriter.StartArray();
    return *this;
  }
  Json& EndArray() {
    mWriter.EndArray();
    return *this;
  }
  // Call this last, once the outermost object is closed: it copies whatever the buffer holds at
  // that moment.
  std::string Take() { return std::string(mBuffer.GetString(), mBuffer.GetSize()) + "\n"; }

 private:
  // Must stay declared before mWriter: members are built in declaration order, and the writer's
  // constructor is given this buffer.
  rapidjson::StringBuffer mBuffer;
  rapidjson::Writer<rapidjson::StringBuffer> mWriter;
};

void Tally(Json& oJson, const MOXDqReport::Tally& iTally) {
  oJson.Key("checks").StartObject().Member("passed", iTally.passed).Member("failed", iTally.failed).Member("other", iTally.other).EndObject();
}

// Writes members only, without braces, so the caller can add more of its own to the same object,
// as the overview rows do.
void ObjectMembers(Json& oJson, const MOXDqUiPages::Object& iObject) {
  oJson.Member("id", iObject.id).Member("label", iObject.label).Member("depth", iObject.depth).Member("url", MOXDqUiHtml::ObjectPath(iObject));
}

// Writes a complete object, braces included, so inside an object the caller must have written the
// key just before. A null iFigures leaves "score" and "checks" out altogether, whereas figures
// without a score give "score": null.
void ResultObject(Json& oJson, const MOXDqUiPages::Object& iObject, const MOXDqUiPages::Result& iResult,
                  const MOXDqUiPages::Figures* iFigures) {
  oJson.StartObject()
      .Member("name", iResult.name)
      .Member("revision", iResult.revision)
      .Member("title", iResult.title)
      .Member("owner", iResult.owner)
      .Member("created", iResult.created)
      .Member("profile", iResult.profileId)
      .Member("profileName", iResult.profileName)
      .Member("url", MOXDqUiHtml::ResultPath(iObject, iResult));
  if (iFigures) {
    oJson.Member("score", iFigures->Score());
    Tally(oJson, iFigures->tally);
  }
  oJson.EndObject();
}

}  // namespace

std::string Overview(const MOXDqUiPages::Overview& iModel) {
  Json json;
  json.StartObject().Member("page", "overview").Member("stamp", iModel.stamp).Member("gate", iModel.gate).Member("sort", iModel.sort);
  // The words match the query's: "desc" is the value that BuildOverview reads as descending.
  json.Member("order", iModel.descending ? "desc" : "asc").Member("filter", iModel.filter);
  json.Member("objectsWithResults", iModel.withResults).Member("objectsUnreadable", iModel.unreadable);
  json.Member("belowGate", iModel.belowGate).StartArray("objects");
  for (const MOXDqUiPages::OverviewRow& row : iModel.rows) {
    json.StartObject();
    ObjectMembers(json, row.object);
    if (!row.unreadable.empty()) {
      // The same members as a row that was read, with nothing known.
      json.Member("unreadable", row.unreadable).Key("results").Null().Key("latest").Null().StartArray("trend").EndArray();
      json.Key("change").Null().Key("passesGate").Null().StartArray("newlyFailing").EndArray().EndObject();
      continue;
    }
    // "results" counts all of the object's results, while "trend" below holds at most the last
    // kTrendResults. A readable row reaches the model only when it has results and passed the
    // filter, so its latest point is filled in.
    json.Key("unreadable").Null().Member("results", row.results).Key("latest");
    ResultObject(json, row.object, row.latest.result, &row.latest.figures);
    json.StartArray("trend");
    for (const Point& point : row.trend) ResultObject(json, row.object, point.result, &point.figures);
    json.EndArray().Member("change", row.change).Key("passesGate");
    // Three answers are possible: true, false, or null when there is no gate or no score to hold
    // against it. The key is already written above, hence the null name.
    if (row.passesGate) json.Flag(nullptr, *row.passesGate);
    else json.Null();
    json.StartArray("newlyFailing");
    for (const std::string& title : row.newlyFailing) json.Text(title);
    json.EndArray().EndObject();
  }
  return json.EndArray().EndObject().Take();
}

std::string Object(const MOXDqUiPages::ObjectPage& iModel) {
  Json json;
  json.StartObject().Member("page", "object").Member("stamp", iModel.stamp).Key("object").StartObject();
  ObjectMembers(json, iModel.object);
  json.EndObject().StartArray("results");
  for (const Point& point : iModel.results) ResultObject(json, iModel.object, point.result, &point.figures);
  return json.EndArray().EndObject().Take();
}

std::string Result(const MOXDqUiPages::ResultPage& iModel) {
  const MOXDqReport& report = iModel.report;
  Json json;
  json.StartObject().Member("page", "result").Member("stamp", iModel.stamp).Key("object").StartObject();
  ObjectMembers(json, iModel.object);
  json.EndObject().Key("result");
  // The figures come from the report the model already carries, so the totals cover the whole tree
  // whatever filter or page is chosen.
  const MOXDqUiPages::Figures figures{true, report.Totals()};
  ResultObject(json, iModel.object, iModel.result, &figures);
  // "page" already names the kind of page, so the number of the tree page goes under "pageNumber".
  json.Member("show", iModel.show).Member("search", iModel.search).Member("pageNumber", iModel.page).Member("pages", iModel.pages);
  json.Member("nodesPerPage", MOXDqUiPages::kNodesPerPage).Member("nodes", static_cast<long long>(report.Nodes().size()));
  // These two counts span all tree pages, but "tree" lists only the nodes of the current one. With
  // 4001 matching nodes, page 3 has "matchingNodes" 4001 and a single entry in "tree".
  json.Member("matchingNodes", iModel.matchingNodes).Member("shownChecks", iModel.shownChecks).StartArray("tree");
  // The model holds indexes into the report's nodes, not the nodes themselves. The score and tally
  // come from the node's own total and ignore the filter; only "ownChecks" obeys it.
  for (const int n : iModel.nodes) {
    const MOXDqReport::Node& node = report.Nodes()[n];
    json.StartObject().Member("path", report.Path(n)).Member("physicalId", node.physicalId).Member("depth", node.depth);
    json.Member("score", node.total.Score());
    Tally(json, node.total);
    json.StartArray("ownChecks");
    for (int c = node.firstCheck; c < node.endCheck; ++c) {
      // checkShown is indexed by the check's place in the whole report, not within its node. A
      // node kept only for the sake of a descendant ends up with an empty "ownChecks".
      if (!iModel.checkShown[c]) continue;
      const MOXDqReport::Check& check = report.Checks()[c];
      json.StartObject().Member("title", report.TitleOf(check)).Key("weight");
      // A check without a weight gives null, which keeps it apart from one whose weight is 0.
      if (check.hasWeight) json.Member(nullptr, static_cast<long long>(check.weight));
      else json.Null();
      json.Member("outcome", MOXDqReport::OutcomeName(check.outcome)).Flag("recorded", check.recorded).EndObject();
    }
    json.EndArray().EndObject();
  }
  return json.EndArray().EndObject().Take();
}

std::string Compare(const MOXDqUiPages::ComparePage& iModel) {
  using Change = MOXDqReportDiff::Change;
  const MOXDqReportDiff& diff = iModel.diff;
  Json json;
  json.StartObject().Member("page", "compare").Member("stamp", iModel.stamp).Key("object").StartObject();
  ObjectMembers(json, iModel.object);
  json.EndObject().Key("older");
  // Neither side carries figures here; the two scores come from the diff and are written once, at
  // the top level.
  ResultObject(json, iModel.object, iModel.older, nullptr);
  json.Key("newer");
  ResultObject(json, iModel.object, iModel.newer, nullptr);
  json.Member("scoreBefore", diff.ScoreBefore()).Member("scoreAfter", diff.ScoreAfter()).Member("newFailures", diff.NewFailures());
  json.Member("fixed", diff.Count(Change::Fixed)).Member("stillFailing", diff.Count(Change::StillFailing)).StartArray("changes");
  // The diff groups changes by node, and this flattens them: a node with three changed checks
  // gives three entries that repeat its path, and a node without any gives none.
  for (const MOXDqReportDiff::NodeChange& node : diff.Nodes())
    for (const MOXDqReportDiff::CheckChange& check : node.checks)
      json.StartObject().Member("path", node.path).Member("title", check.title).Member("change", MOXDqReportDiff::ChangeName(check.change)).EndObject();
  return json.EndArray().EndObject().Take();
}

std::string Checks(const MOXDqUiPages::ChecksPage& iModel) {
  Json json;
  json.StartObject().Member("page", "checks").Member("stamp", iModel.stamp).Member("objects", iModel.objects).StartArray("checks");
  for (const MOXDqUiPages::CheckRow& row : iModel.rows) {
    json.StartObject().Member("title", row.title).Member("failed", row.failed).Member("checks", row.checks);
    json.Member("objectsFailing", row.objectsFailing).Member("minWeight", row.minWeight).Member("maxWeight", row.maxWeight).StartArray("failsIn");
    // The places are capped at kPlacesPerCheck, so "objectsFailing" can exceed the length of this
    // list: a check that fails in 23 objects has 20 entries and "objectsFailing" 23.
    for (const MOXDqUiPages::CheckPlace& place : row.places) {
      json.StartObject();
      ObjectMembers(json, place.object);
      json.Key("result");
      ResultObject(json, place.object, place.result, nullptr);
      json.Member("failed", place.failed).EndObject();
    }
    json.EndArray().EndObject();
  }
  // Refused objects have a list of their own and are not part of "objects" or of any figure in
  // "checks".
  json.EndArray().StartArray("unreadable");
  for (const MOXDqUiPages::UnreadableObject& unreadable : iModel.unreadable) {
    json.StartObject();
    ObjectMembers(json, unreadable.object);
    json.Member("unreadable", unreadable.why).EndObject();
  }
  return json.EndArray().EndObject().Take();
}

std::string Problem(const std::string& iMessage) {
  Json json;
  return json.StartObject().Member("error", iMessage).EndObject().Take();
}

}  // namespace MOXDqUiJson
