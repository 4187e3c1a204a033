#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <set>
#include <sstream>
#include <string>
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXIQualityProfile.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

class KnowledgeQualityExamples : public MOXSessionFixture {
 protected:
  std::string SessionFile() const override { return kExampleSession; }

  // The ruleset that "Group/RuleSet[/SubRuleSet...]" names in the profile, or null.
  MOXIRuleSet_var ResolveEntry(const MOXIQualityProfile_var& iProfile, const std::string& iEntry) {
    std::istringstream steps(iEntry);
    std::string group;
    std::getline(steps, group, '/');
    MOXIRuleSet_var ruleSet;
    for (const MOXIQualityProcessingGroup_var& candidate : iProfile->GetProcessingGroups())
      if (candidate->GetRuleSet()->GetName() == group.c_str()) ruleSet = candidate->GetRuleSet();
    int depth = 0;
    for (std::string name; ruleSet && std::getline(steps, name, '/'); ++depth) ruleSet = ruleSet->FindRuleSet(MOXUnicodeString(name), 0);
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
  const std::set<std::string> reserved{"physicalid", "#ele", "fn", "TS", "label"};
  std::set<std::string> statuses;

  for (const auto& element : content.GetObject()) {
    const std::string key = element.name.GetString();
    SCOPED_TRACE(key);
    std::istringstream path(key);
    MOXIInstance_var current;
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
        EXPECT_TRUE(MOXUnicodeString(check.value["Weight"].GetString()).ConvertToNum(&weight));
      }
    }
  }
  EXPECT_EQ(statuses.size(), 3u) << "passes, fails and another status";
}

}  // namespace
