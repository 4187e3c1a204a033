// Every content of the content fuzz target's corpus (the seeds kept in fuzz/corpus/content) through
// moxdq as a user runs it: tree, report --format json and weight, against a session made for the
// content: the pump's product structure, which the seeds are written for, and a profile that holds
// every ruleset entry and check title the content names, so that the report can show every check it
// records. A server of the test's own answers with the content byte for byte.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "MOXCaseName.h"
#include "MOXDqProcess.h"
#include "MOXTestHttpServer.h"
#include "MOXTestPrintAnswer.h"

namespace {

const std::filesystem::path kSourceDir = MOX_SOURCE_DIR;
constexpr const char* kRoot = "PMP";
constexpr const char* kProfile = "PRF";

std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream file(iPath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "fuzz/corpus/content"))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The content as this test reads it, apart from the library and moxdq: backslashes removed, a
// repeated member name counting where it first occurs, an element's own attributes no ruleset entry.
struct Element {
  std::string key;
  std::string physicalId;  // empty when it has none that is text
  int checks = 0;          // the members of its ruleset entries, as the library's weight counts them
  // The titles under which the rebuild shows its checks, in order: a check of a titled ruleset entry
  // ("group/ruleset", the profile holding every title) under its own title, a check key met again in
  // the element under the title found for it first, whatever its own says; no other.
  std::vector<std::string> shown;
};
struct RuleSet {
  std::vector<std::string> checks;  // titles, each once
  std::map<std::string, RuleSet> rulesets;
};
struct Reading {
  std::vector<Element> elements;  // in content order
  std::map<std::string, RuleSet> groups;
};

bool IsElementAttribute(std::string_view iName) {
  return iName == "TS" || iName == "physicalid" || iName == "#ele" || iName == "label" || iName == "fn";
}

// Calls iVisit(name, value) for the first member of each name.
template <class Visit>
void ForEachFirstMember(const rapidjson::Value& iObject, Visit&& iVisit) {
  std::set<std::string_view> seen;
  for (const auto& member : iObject.GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    if (seen.insert(name).second) iVisit(name, member.value);
  }
}

RuleSet& RuleSetOf(Reading& ioReading, std::string_view iEntry) {
  std::map<std::string, RuleSet>* level = &ioReading.groups;
  RuleSet* ruleset = nullptr;
  std::size_t start = 0;
  while (start <= iEntry.size()) {
    const std::size_t end = std::min(iEntry.find('/', start), iEntry.size());
    if (end > start) {
      ruleset = &(*level)[std::string(iEntry.substr(start, end - start))];
      level = &ruleset->rulesets;
    }
    start = end + 1;
  }
  static RuleSet unnamed;  // an entry of no name at all: its checks fit no ruleset
  return ruleset ? *ruleset : unnamed;
}

// An entry the rebuild reads checks of: a group and a ruleset under it.
bool NamesARuleSet(std::string_view iEntry) {
  const std::size_t slash = iEntry.find('/');
  return slash != 0 && slash != std::string_view::npos && iEntry.find_first_not_of('/', slash) != std::string_view::npos;
}

Reading Read(const std::string& iText) {
  Reading reading;
  rapidjson::Document content;
  content.Parse(iText.c_str(), iText.size());
  if (content.HasParseError() || !content.IsObject()) return reading;
  ForEachFirstMember(content, [&](std::string_view iKey, const rapidjson::Value& iElement) {
    Element element{std::string(iKey), "", 0, {}};
    if (!iElement.IsObject()) {
      reading.elements.push_back(std::move(element));  // walked all the same
      return;
    }
    std::map<std::string, std::string, std::less<>> found;  // check key -> title found for it
    ForEachFirstMember(iElement, [&](std::string_view iName, const rapidjson::Value& iEntry) {
      if (iName == "physicalid" && iEntry.IsString()) element.physicalId = iEntry.GetString();
      if (IsElementAttribute(iName) || !iEntry.IsObject()) return;
      RuleSet& ruleset = RuleSetOf(reading, iName);
      ForEachFirstMember(iEntry, [&](std::string_view iCheckKey, const rapidjson::Value& iCheck) {
        ++element.checks;
        std::string title;
        if (iCheck.IsObject()) {
          ForEachFirstMember(iCheck, [&](std::string_view iField, const rapidjson::Value& iValue) {
            if (iField == "Title" && iValue.IsString()) title = iValue.GetString();
          });
        }
        if (!title.empty() && std::find(ruleset.checks.begin(), ruleset.checks.end(), title) == ruleset.checks.end())
          ruleset.checks.push_back(title);
        if (!NamesARuleSet(iName)) return;
        if (const auto known = found.find(iCheckKey); known != found.end()) {
          element.shown.push_back(known->second);
        } else if (!title.empty()) {
          found.emplace(iCheckKey, title);
          element.shown.push_back(title);
        }
      });
    });
    reading.elements.push_back(std::move(element));
  });
  return reading;
}

// The pump's product structure: the reference of each instance, the instances of each reference.
struct Structure {
  std::map<std::string, std::string> referenceOf;
  std::map<std::string, std::set<std::string>> instancesOf;
  bool Holds(const std::string& iId) const { return referenceOf.count(iId) || instancesOf.count(iId); }
};

Structure PumpStructure(const rapidjson::Value& iReferences) {
  Structure structure;
  for (const auto& reference : iReferences.GetArray()) {
    std::set<std::string>& instances = structure.instancesOf[reference["physicalid"].GetString()];
    if (!reference.HasMember("instances")) continue;
    for (const auto& instance : reference["instances"].GetArray()) {
      instances.insert(instance["physicalid"].GetString());
      structure.referenceOf[instance["physicalid"].GetString()] = instance["reference"].GetString();
    }
  }
  return structure;
}

// The id of the node each element's checks go to, as the rebuild walks the keys one after the other
// ("" for a node without an instance, where no check is shown); nothing where this reading does not
// foresee it. A walk goes from the root, or from the node the key before ended on, down to an instance
// of the node reached. Past the root an id the session does not hold ends the walk; before it, the
// walk goes on with nodes that have no instance.
std::vector<std::optional<std::string>> Landings(const Reading& iReading, const Structure& iPump) {
  std::vector<std::optional<std::string>> landings;
  std::optional<std::string> current = "";
  std::set<std::string> placed;
  for (const Element& element : iReading.elements) {
    std::stringstream ids(element.key);
    bool fromRoot = false;
    for (std::string id; current && std::getline(ids, id, '/');) {
      if (id.empty()) continue;
      const auto reference = iPump.referenceOf.find(*current);
      const std::string& under = reference != iPump.referenceOf.end() ? reference->second : *current;
      const auto instances = iPump.instancesOf.find(under);
      if (id == kRoot) {
        current = id;
        fromRoot = true;
      } else if (!current->empty() && instances != iPump.instancesOf.end() && instances->second.count(id)) {
        current = id;
      } else if (!iPump.Holds(id) && fromRoot) {
        break;
      } else if (!iPump.Holds(id) && !placed.count(id)) {
        current = "";
      } else {
        current.reset();
      }
      if (current) placed.insert(id);
    }
    landings.push_back(current);
  }
  return landings;
}

void WriteRuleSet(rapidjson::Writer<rapidjson::StringBuffer>& oOut, const std::string& iName, const RuleSet& iRuleSet) {
  oOut.StartObject();
  oOut.Key("name");
  oOut.String(iName.c_str());
  oOut.Key("checks");
  oOut.StartArray();
  for (const std::string& check : iRuleSet.checks) oOut.String(check.c_str());
  oOut.EndArray();
  oOut.Key("rulesets");
  oOut.StartArray();
  for (const auto& [name, ruleset] : iRuleSet.rulesets) WriteRuleSet(oOut, name, ruleset);
  oOut.EndArray();
  oOut.EndObject();
}

rapidjson::Document Pump() {
  rapidjson::Document pump;
  const std::string text = ReadFile(kSourceDir / "tests/data/tree/pump.session.json");
  pump.Parse(text.c_str(), text.size());
  return pump;
}

// The pump session's product structure with one profile of the content's rulesets and checks.
std::string SessionFor(const Reading& iReading) {
  rapidjson::Document pump = Pump();
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> out(text);
  out.StartObject();
  out.Key("version");
  out.Int(1);
  out.Key("references");
  pump["references"].Accept(out);
  out.Key("profiles");
  out.StartArray();
  out.StartObject();
  out.Key("physicalid");
  out.String(kProfile);
  out.Key("name");
  out.String("Made for the content");
  out.Key("processinggroups");
  out.StartArray();
  for (const auto& [name, ruleset] : iReading.groups) {
    out.StartObject();
    out.Key("ruleset");
    WriteRuleSet(out, name, ruleset);
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
  out.EndArray();
  out.EndObject();
  return std::string(text.GetString(), text.GetSize());
}

// One node of the tree or the report, as JSON.
struct Check {
  std::string title;
  std::optional<std::int64_t> weight;
  std::string outcome;  // "" when not recorded
  bool operator==(const Check&) const = default;
};

std::vector<Check> ChecksOf(const rapidjson::Value& iNode) {
  std::vector<Check> checks;
  for (const auto& check : iNode["checks"].GetArray()) {
    const rapidjson::Value& weight = check["weight"];
    const rapidjson::Value& outcome = check["outcome"];
    checks.push_back({check["title"].GetString(), weight.IsInt64() ? std::optional(weight.GetInt64()) : std::nullopt,
                      outcome.IsString() ? outcome.GetString() : ""});
  }
  return checks;
}

// Every node of a tree, parents first.
std::vector<const rapidjson::Value*> NodesOf(const rapidjson::Value& iRoot) {
  std::vector<const rapidjson::Value*> nodes;
  if (iRoot.IsNull()) return nodes;
  std::vector<const rapidjson::Value*> pending{&iRoot};
  while (!pending.empty()) {
    const rapidjson::Value* node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    const auto& children = (*node)["children"].GetArray();
    for (auto child = children.End(); child != children.Begin();) pending.push_back(&*--child);
  }
  return nodes;
}

class MoxdqContentCorpus : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    text = ReadFile(kSourceDir / "fuzz/corpus/content" / GetParam());
    std::string plain = text;
    std::erase(plain, '\\');
    reading = Read(plain);
    landings = Landings(reading, PumpStructure(Pump()["references"]));
    session = scratch.Path() / "session.json";
    std::ofstream(session) << SessionFor(reading);
    AttachedRecord record;
    record.name = "corpus";
    record.content = text;
    record.weakRef = kProfile;
    recorder.SetAnswer(200, AnswerOf({record}, kRoot));
  }

  // moxdq iCommand on the one result the server answers with; the command's words after the first
  // come after the result and "--on".
  MOXDqRun Run(const std::vector<std::string>& iCommand) {
    std::vector<std::string> arguments{"--session", session.string(), "--url", recorder.BaseURL(), "--json",
                                       iCommand.front(), "corpus", "--on", kRoot};
    arguments.insert(arguments.end(), iCommand.begin() + 1, iCommand.end());
    return MOXDqProcess(arguments).Run();
  }

  static rapidjson::Document Parsed(const MOXDqRun& iRun) {
    rapidjson::Document document;
    document.Parse(iRun.out.c_str(), iRun.out.size());
    EXPECT_TRUE(document.IsObject()) << iRun.out.substr(0, 400) << iRun.err;
    return document;
  }

  // The elements whose checks the node of that id shows, in content order; nothing where this
  // reading does not foresee the node of an element with a check shown.
  std::optional<std::vector<const Element*>> ElementsShownOn(const std::string& iId) const {
    std::vector<const Element*> elements;
    for (std::size_t e = 0; e < reading.elements.size(); ++e) {
      const Element& element = reading.elements[e];
      if (element.shown.empty()) continue;
      if (!landings[e]) return std::nullopt;
      if (*landings[e] == iId) elements.push_back(&element);
    }
    return elements;
  }

  // True where the library's exact weight of the element's id reads this element: the first of it.
  bool FirstOfItsId(const Element& iElement) const {
    for (const Element& element : reading.elements)
      if (element.physicalId == iElement.physicalId) return &element == &iElement;
    return false;
  }

  MOXDqScratch scratch;
  std::filesystem::path session;
  std::string text;
  Reading reading;
  std::vector<std::optional<std::string>> landings;  // of reading.elements
  MOXTestHttpServer recorder;
};

// The tree and the report show the same checks with the same weights; the report's counts and score
// and the tree's total come from those weights; and the library's weight of each element whose every
// check the report shows is the sum the report gives that element's checks, wherever they hang.
TEST_P(MoxdqContentCorpus, TreeReportWeightAndScoreAgree) {
  const MOXDqRun treeRun = Run({"tree"});
  const MOXDqRun reportRun = Run({"report", "--format", "json"});
  const MOXDqRun weightRun = Run({"weight"});
  // A content the library cannot read gives no tree, no report and no weight alike.
  ASSERT_EQ(treeRun.exitCode, reportRun.exitCode) << treeRun.err << reportRun.err;
  ASSERT_EQ(treeRun.exitCode, weightRun.exitCode) << treeRun.err << weightRun.err;
  if (treeRun.exitCode != 0) GTEST_SKIP() << "the library refuses this content: " << treeRun.err;

  const rapidjson::Document tree = Parsed(treeRun);
  const rapidjson::Document report = Parsed(reportRun);
  ASSERT_TRUE(tree.IsObject() && report.IsObject());
  const std::vector<const rapidjson::Value*> treeNodes = NodesOf(tree["tree"]);
  const std::vector<const rapidjson::Value*> reportNodes = NodesOf(report["tree"]);
  ASSERT_EQ(treeNodes.size(), reportNodes.size());
  ASSERT_FALSE(reportNodes.empty()) << "the seed names no element of the pump";

  std::int64_t total = 0;
  std::map<std::string, std::int64_t> judged{{"passed", 0}, {"failed", 0}, {"other", 0}};
  std::map<std::string, int> counted{{"passed", 0}, {"failed", 0}, {"other", 0}};
  int compared = 0;
  for (std::size_t n = 0; n < reportNodes.size(); ++n) {
    const rapidjson::Value& node = *reportNodes[n];
    const std::string id = node["physicalid"].GetString();
    SCOPED_TRACE(id);
    EXPECT_EQ(id, (*treeNodes[n])["physicalid"].GetString());
    const std::vector<Check> checks = ChecksOf(node);
    EXPECT_EQ(checks, ChecksOf(*treeNodes[n]));

    for (const Check& check : checks) {
      const std::int64_t weight = check.weight.value_or(0);
      total += weight;
      const std::string kind = check.outcome == "passed" || check.outcome == "failed" ? check.outcome : "other";
      ++counted[kind];
      judged[kind] += std::max<std::int64_t>(weight, 0);  // a negative weight weighs nothing in a score
    }
    // Each element's checks are shown where the rebuild hangs them, in content order: several
    // elements' on one node after an id of a path it cannot place, a check key met again under the
    // title found for it first. Each element whose every check is shown weighs there what the
    // library's exact weight of its id gives (a check without a title is shown by no report: its
    // element is not weighed).
    const std::optional<std::vector<const Element*>> elements = ElementsShownOn(id);
    if (id.empty()) continue;  // a node without an instance: no check hangs there
    const auto sameId = [&id](const rapidjson::Value* iNode) { return (*iNode)["physicalid"].GetString() == id; };
    if (!elements || std::count_if(reportNodes.begin(), reportNodes.end(), sameId) != 1) continue;
    std::vector<std::string> titles, expected;
    for (const Check& check : checks) titles.push_back(check.title);
    for (const Element* element : *elements) expected.insert(expected.end(), element->shown.begin(), element->shown.end());
    EXPECT_EQ(titles, expected);
    if (titles != expected) continue;
    auto next = checks.begin();
    for (const Element* element : *elements) {
      std::uint32_t part = 0;  // wrapping as the library's 32-bit sum does
      for (std::size_t c = 0; c < element->shown.size(); ++c, ++next)
        part += static_cast<std::uint32_t>(next->weight.value_or(0));
      if (element->physicalId.empty() || static_cast<int>(element->shown.size()) != element->checks ||
          !FirstOfItsId(*element))
        continue;
      const MOXDqRun weight = Run({"weight", "--id", element->physicalId, "--exact"});
      ASSERT_EQ(weight.exitCode, 0) << weight.err;
      const rapidjson::Document answer = Parsed(weight);
      ASSERT_TRUE(answer.IsObject() && answer.HasMember("weight")) << weight.out;
      EXPECT_EQ(answer["weight"].GetInt64(), static_cast<std::int32_t>(part)) << "element " << element->key;
      ++compared;
    }
  }
  RecordProperty("elements_weighed", compared);

  EXPECT_EQ(tree["summary"]["weight"].GetInt64(), total);
  const rapidjson::Value& counts = report["counts"];
  for (const char* kind : {"passed", "failed", "other"}) {
    EXPECT_EQ(tree["summary"][kind].GetInt(), counted[kind]) << kind;
    EXPECT_EQ(counts[kind].GetInt(), counted[kind]) << kind;
    EXPECT_EQ(counts[(std::string(kind) + "Weight").c_str()].GetInt64(), judged[kind]) << kind;
  }
  const std::int64_t judgedWeight = judged["passed"] + judged["failed"];
  EXPECT_EQ(counts["judgedWeight"].GetInt64(), judgedWeight);
  if (judgedWeight == 0) {
    EXPECT_TRUE(report["score"].IsNull());
  } else {
    ASSERT_TRUE(report["score"].IsNumber());
    EXPECT_DOUBLE_EQ(report["score"].GetDouble(), 100.0 * judged["passed"] / judgedWeight);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoxdqContentCorpus, ::testing::ValuesIn(CorpusFiles()),
                         [](const auto& iInfo) { return MOXCaseName(iInfo.param); });

}  // namespace
