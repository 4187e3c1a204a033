/*
 * Runs a stored example result against the example session in two ways. The first test walks the
 * JSON itself: it resolves each element path through FindInstance and each check title through the
 * profile's rulesets. The other two hand JSON to the plugin's services, then flatten the rebuilt
 * node tree with CollectChecks into a map from instance id to "title=status" strings. The full
 * rebuild is compared with a map computed directly from the same JSON, so the two sides have to
 * encode statuses and merge repeated ids alike.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXIQualityProfile.h"
#include "MOXKweCallRecorder.h"
#include "MOXPluginSupport.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

class KnowledgeQualityExamples : public MOXSessionFixture {
 protected:
  std::string SessionFile() const override { return kExampleSession; }

  // The ruleset that "Group/RuleSet[/SubRuleSet...]" names in the profile, or null.
  MOXIRuleSet_var ResolveEntry(const MOXIQualityProfile_var& iProfile, const std::string& iEntry) {
    // For "Geometry/Solids" the first getline takes "Geometry" as the group, and the loop then
    // asks that group's ruleset for "Solids", leaving depth at 1.
    std::istringstream steps(iEntry);
    std::string group;
    std::getline(steps, group, '/');
    MOXIRuleSet_var ruleSet;
    // There is no early exit, so if two groups carried the same name the later one would win.
    for (const MOXIQualityProcessingGroup_var& candidate : iProfile->GetProcessingGroups())
      if (candidate->GetRuleSet()->GetName() == group.c_str()) ruleSet = candidate->GetRuleSet();
    int depth = 0;
    // A step that isn't found makes ruleSet null and ends the loop, so the null is what gets
    // returned.
    for (std::string name; ruleSet && std::getline(steps, name, '/'); ++depth) ruleSet = ruleSet->FindRuleSet(MOXUnicodeString(name), 0);
    // A group name with nothing after it leaves depth at 0 and resolves to null, even when the
    // group exists.
    return depth > 0 ? ruleSet : MOXIRuleSet_var();
  }
};

// Every element path of the example content runs through the example product, and every check it
// records is found, by its title, in a ruleset of one of the example profiles.
TEST_F(KnowledgeQualityExamples, ResultContentMatchesTheSessionAndItsFirstProfile) {
  rapidjson::Document content;
  content.Parse(ReadSourceFile(kExampleContent).c_str());
  ASSERT_FALSE(content.HasParseError());
  ASSERT_TRUE(content.IsObject());

  MOXIKweQualityRulesUtilities_var utilities;
  ASSERT_MOXRC(MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities), MOX_S_OK);
  const MOXIQualityProfile_var profile(mSession->FindProfileByName("Mechanical design release"));
  ASSERT_TRUE(profile);
  // These keys hold facts about the element itself; any other key is read as a ruleset path, so a
  // new property in the content has to be added here.
  const std::set<std::string> reserved{"physicalid", "#ele", "fn", "TS", "label"};
  std::set<std::string> statuses;

  for (const auto& element : content.GetObject()) {
    const std::string key = element.name.GetString();
    SCOPED_TRACE(key);
    std::istringstream path(key);
    MOXIInstance_var current;
    // The first id is looked up with a null parent, and each instance found becomes the parent for
    // the next id. The assertion stops the walk at the first unknown id, before a null could be
    // taken for a fresh start at the top.
    for (std::string id; std::getline(path, id, '/');) {
      MOXIInstance_var next;
      utilities->FindInstance(MOXUnicodeString(id), current, next);
      ASSERT_TRUE(next) << id;
      current = next;
    }
    MOXUnicodeString physicalId;
    utilities->GetPhysicalId(current, physicalId);
    EXPECT_EQ(physicalId, element.value["physicalid"].GetString());
    MOXUnicodeString label;
    current->GetLabel(label);
    EXPECT_EQ(label, element.value["label"].GetString());

    for (const auto& entry : element.value.GetObject()) {
      if (reserved.count(entry.name.GetString())) continue;
      const MOXIRuleSet_var ruleSet = ResolveEntry(profile, entry.name.GetString());
      ASSERT_TRUE(ruleSet) << entry.name.GetString();
      for (const auto& check : entry.value.GetObject()) {
        EXPECT_TRUE(ruleSet->FindCheck(check.value["Title"].GetString(), 0)) << check.value["Title"].GetString();
        statuses.insert(check.value["Status"].GetString());
        int weight = 0;
        // The weight is stored as text, so it is only required to convert to a number; its value
        // isn't compared.
        EXPECT_TRUE(MOXUnicodeString(check.value["Weight"].GetString()).ConvertToNum(&weight));
      }
    }
  }
  EXPECT_EQ(statuses.size(), 3u) << "passes, fails and another status";
}

// Physical id of a node's instance -> "title=status" of each check the node carries (status 0: no tuple).
using NodeChecks = std::map<std::string, std::multiset<std::string>>;

// Walks the tree depth first and adds to ioChecks. Nodes for the same instance share one multiset,
// so a check that occurs twice is counted twice. An id goes into ioMisplaced when a tuple's first
// object isn't the instance of the node that carries it.
void CollectChecks(const MOXIKweHierarchyObject_var& iNode, NodeChecks& ioChecks, std::set<std::string>& ioMisplaced) {
  const std::string id = MOXKweCallRecorder::NameOf(iNode->GetInstance().get());
  // Indexing creates an entry even for a node without checks, which is why the full comparison
  // drops empty entries first.
  std::multiset<std::string>& checks = ioChecks[id];
  // Checks are numbered from 1 up to and including the count.
  for (int i = 1; i <= iNode->GetCheckCount(); ++i) {
    MOXICheck_var check;
    MOXIReportObject_var tuple;
    iNode->GetCheckAt(i, check, tuple);
    checks.insert(check->GetName().UTF8() + "=" + std::to_string(tuple ? tuple->GetStatus() : 0));
    if (tuple && !equal_to(MOXIInstance_var(tuple->GetObjectAt(1)), iNode->GetInstance())) ioMisplaced.insert(id);
  }
  for (const MOXIKweHierarchyObject_var& child : iNode->GetChildren()) CollectChecks(child, ioChecks, ioMisplaced);
}

// The plugin rebuilds the report tree of the example content against the example profile that the
// result names, and every recorded check lands on its element's node with its outcome.
TEST_F(KnowledgeQualityExamples, RebuildThroughThePluginPlacesEveryCheck) {
  ASSERT_TRUE(MOXLoadPlugin());
  const std::string text = ReadSourceFile(kExampleContent);
  const MOXIDesignQualityResult_var result = MOXMakeResult();
  const MOXIDesignQualityResultServices_var services = MOXMakeServices();
  ASSERT_TRUE(result && services);
  MOXUnicodeString content(text);
  result->SetDesignQualityResultContent(content);
  // The weak reference is simply the profile's physical id; GetProfile below has to turn it back
  // into the profile object.
  MOXUnicodeString weakRef = mSession->FindProfileByName("Mechanical design release")->PhysicalId();
  result->SetPLMProfileWeakRef(weakRef);
  MOXBaseUnknown_var loaded;
  result->GetProfile(loaded);
  const MOXIQualityProfile_var profile(loaded);
  ASSERT_TRUE(profile) << "the result's weak reference names the profile";

  MOXIKweHierarchyObject_var root;
  EXPECT_EQ(services->BuildHierarchyFromDesignQualityResult(result, profile, root), 1);
  ASSERT_TRUE(root);
  // TopLevelReferences is indexed from 0, unlike the MOX lists, whose first element is at 1.
  EXPECT_EQ(MOXKweCallRecorder::NameOf(root->GetInstance().get()), mSession->TopLevelReferences()[0]->PhysicalId().UTF8());

  rapidjson::Document parsed;
  parsed.Parse(text.c_str());
  NodeChecks expected;
  // These numbers have to match the tuple statuses that CollectChecks reads; a status text not
  // listed here counts as 6.
  const std::map<std::string, int> codes{{"Fail", 2}, {"Pass", 3}};
  for (const auto& element : parsed.GetObject()) {
    const std::string key = element.name.GetString();
    // Keeps the last id of the path: "A/B/C" gives "C". Without a slash, rfind returns npos,
    // adding 1 wraps to 0, and the whole key is kept. Paths that end in the same id share an
    // entry, as they do in CollectChecks.
    std::multiset<std::string>& checks = expected[key.substr(key.rfind('/') + 1)];
    for (const auto& entry : element.value.GetObject()) {
      // Ruleset entries are JSON objects, so this test on the type skips plain values such as the
      // label without a list of names.
      if (!entry.value.IsObject()) continue;
      for (const auto& check : entry.value.GetObject()) {
        const auto code = codes.find(check.value["Status"].GetString());
        checks.insert(std::string(check.value["Title"].GetString()) + "=" + std::to_string(code == codes.end() ? 6 : code->second));
      }
    }
  }
  NodeChecks actual;
  std::set<std::string> misplaced;
  CollectChecks(root, actual, misplaced);
  // Expected has no entry for the assemblies that are merely passed through, so nodes without
  // checks have to go before comparing. Erase returns the following iterator, which keeps the loop
  // valid.
  for (auto it = actual.begin(); it != actual.end();) it = it->second.empty() ? actual.erase(it) : std::next(it);
  EXPECT_EQ(actual, expected);
  // The message is only evaluated when the expectation fails, so begin() isn't dereferenced on an
  // empty set.
  EXPECT_TRUE(misplaced.empty()) << *misplaced.begin();
}

// A sub-assembly checked on its own: its result's paths start at its reference.
TEST_F(KnowledgeQualityExamples, RebuildsTheTreeOfASubAssemblyCheckedOnItsOwn) {
  ASSERT_TRUE(MOXLoadPlugin());
  MOXPLMObject* housing = mSession->FindObjectByExternalId("HSG-1100 Housing");
  MOXPLMObject* lower = mSession->FindObjectByExternalId("LowerHousing.1");
  ASSERT_TRUE(housing && lower);
  const MOXIDesignQualityResult_var result = MOXMakeResult();
  const MOXIDesignQualityResultServices_var services = MOXMakeServices();
  ASSERT_TRUE(result && services);
  // One element with one check: the path is housing then lower, so the root has to be the housing
  // rather than the session's top-level reference.
  MOXUnicodeString content("{\"" + housing->PhysicalId().UTF8() + "/" + lower->PhysicalId().UTF8() +
                           "\": {\"Geometry/Solids\": {\"c\": {\"Title\": \"Closed solid\", \"Status\": \"Pass\"}}}}");
  result->SetDesignQualityResultContent(content);
  MOXIKweHierarchyObject_var root;
  // The profile is passed directly; no weak reference is set on this result.
  const MOXIQualityProfile_var profile(mSession->FindProfileByName("Mechanical design release"));
  EXPECT_EQ(services->BuildHierarchyFromDesignQualityResult(result, profile, root), 1);
  ASSERT_TRUE(root);
  EXPECT_EQ(MOXKweCallRecorder::NameOf(root->GetInstance().get()), housing->PhysicalId().UTF8());
  NodeChecks actual;
  std::set<std::string> misplaced;
  CollectChecks(root, actual, misplaced);
  // A pass is status 3. If the node were absent, indexing would give an empty set and the
  // comparison would fail cleanly.
  EXPECT_EQ(actual[lower->PhysicalId().UTF8()], std::multiset<std::string>{"Closed solid=3"});
  EXPECT_TRUE(misplaced.empty());
}

}  // namespace
