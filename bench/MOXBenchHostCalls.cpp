#include "MOXBenchHostCalls.h"

#include <simdjson.h>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include "MOXICkeObject.h"
#include "MOXDictionary.h"
#include "MOXResultContentText.h"

namespace Content = MOXResultContentText;

namespace {

using AddTuple = MOXResult (MOXICheckReport::*)(const MOXListVal<MOXICkeObject_var>&, const MOXUnicodeString&);

struct Outcome {
  AddTuple add;
  int code;
};
// Failed, passed, other: the statuses and tuple codes a rebuild records.
constexpr Outcome kOutcomes[] = {
    {&MOXICheckReport::AddFailedTuple, 2}, {&MOXICheckReport::AddPassedTuple, 3}, {&MOXICheckReport::AddOtherTuple, 6}};

std::uint8_t OutcomeOf(std::string_view iStatus) {
  if (iStatus == Content::kFailed) return 0;
  if (iStatus == Content::kPassed) return 1;
  return 2;
}

template <class T>
MOXVar<T> Component(const char* iName) {
  MOXVar<T> handle;
  MOXInstantiateComponent(iName, handle);
  if (!handle) throw std::runtime_error(std::string("no ") + iName);
  return handle;
}

std::string_view Field(std::string_view iName, std::size_t& ioStart) {
  std::size_t end = iName.find('/', ioStart);
  if (end == std::string_view::npos) end = iName.size();
  const std::string_view field = iName.substr(ioStart, end - ioStart);
  ioStart = end + 1;
  return field;
}

}  // namespace

MOXBenchHostCalls::MOXBenchHostCalls(const std::string& iContent, const MOXIQualityProfile_var& iProfile)
    : mProfile(iProfile),
      mUtilities(Component<MOXIKweQualityRulesUtilities>("MOXKweQualityRulesUtilities")),
      mRootManager(Component<MOXIKweManageInstance_HierarchyObject>("MOXKweManageInstance_HierarchyObject")),
      mNodeManager(Component<MOXIKweManageInstance_HierarchyObject>("MOXKweManageInstance_HierarchyObject")) {
  Plan(iContent);
}

std::uint32_t MOXBenchHostCalls::Text(std::string_view iText) {
  // Each text once: a million elements' ids and titles would take gigabytes otherwise.
  const auto [at, added] = mTextPlaces.emplace(std::string(iText), static_cast<std::uint32_t>(mTexts.size()));
  if (added) mTexts.emplace_back(iText);
  return at->second;
}

void MOXBenchHostCalls::Plan(const std::string& iContent) {
  simdjson::dom::parser parser;
  simdjson::dom::object content;
  if (parser.parse(iContent).get_object().get(content)) throw std::runtime_error("the content does not parse");
  std::unordered_map<std::string, int> nodeOf;
  int current = -1;
  bool rooted = false;
  for (const auto [key, value] : content) {
    // The walk of the element's path, as the tree builder makes it.
    mPlanElement = MOXIInstance_var();
    bool madeNode = false;
    std::size_t start = 0;
    while (start <= key.size()) {
      const std::string_view id = Field(key, start);
      if (id.empty()) continue;
      const MOXUnicodeString idText(id);
      const std::uint32_t text = Text(id);
      mSteps.push_back({Op::FindTop, false, 0, text, 0});
      mUtilities->FindInstance(idText, MOXIInstance_var(), mPlanFound);
      const bool topLevel = !!mPlanFound;
      if (topLevel) {
        mPlanElement = mPlanFound;
      } else {
        if (current < 0) break;
        mSteps.push_back({Op::FindUnderCurrent, false, 0, text, 0});
        mUtilities->FindInstance(idText, mPlanNodeInstances[static_cast<std::size_t>(current)], mPlanFound);
        if (!mPlanFound && !!mPlanElement) {
          mSteps.push_back({Op::FindUnderElement, false, 0, text, 0});
          mUtilities->FindInstance(idText, mPlanElement, mPlanFound);
          if (!mPlanFound) break;
        }
      }
      if (!madeNode) {
        if (const auto known = nodeOf.find(std::string(id)); known != nodeOf.end()) {
          current = known->second;
          mSteps.push_back({Op::Enter, false, 0, 0, static_cast<std::uint32_t>(current)});
          continue;
        }
      }
      current = static_cast<int>(mNodes++);
      mPlanNodeInstances.push_back(mPlanFound);
      nodeOf[std::string(id)] = current;
      mSteps.push_back({Op::MakeNode, !madeNode && !topLevel, 0, 0, static_cast<std::uint32_t>(current)});
      if (!madeNode && topLevel && !rooted) {
        mSteps.push_back({Op::RegisterRoot});
        rooted = true;
      }
      madeNode = true;
    }
    simdjson::dom::object element;
    PlanElement(value.get_object().get(element) ? nullptr : &element);
  }
  mPlanFound = MOXIInstance_var();
  mPlanElement = MOXIInstance_var();
  mPlanNodeInstances.clear();
  mTextPlaces.clear();
  mGroupCount = mPlanGroups.size();
  mGroupPlaces.clear();
  mPlanGroups.clear();
}

void MOXBenchHostCalls::PlanElement(const void* iElement) {
  mSteps.push_back({Op::StartElement});
  if (!iElement) return;
  const auto& element = *static_cast<const simdjson::dom::object*>(iElement);
  std::unordered_set<std::string> missingGroups;
  std::unordered_map<std::string, std::uint32_t> slotOf;
  const MOXListVal<MOXIQualityProcessingGroup_var> groups =
      mProfile ? mProfile->GetProcessingGroups() : MOXListVal<MOXIQualityProcessingGroup_var>();
  for (const auto [member, entry] : element) {
    if (Content::IsElementAttribute(member) && member != Content::kFunction) continue;
    std::size_t start = 0;
    const std::string_view groupName = Field(member, start);
    if (groupName.empty()) continue;
    // The processing group: unless the element has found it missing before, looked up once in the
    // rebuild and taken from there after.
    MOXIQualityProcessingGroup_var group;
    if (!missingGroups.count(std::string(groupName))) {
      const auto [place, added] = mGroupPlaces.emplace(std::string(groupName), static_cast<std::uint32_t>(mPlanGroups.size()));
      if (added) {
        std::uint32_t read = 0;
        for (int i = 1; i <= groups.Size() && !group; ++i) {
          ++read;
          const MOXIRuleSet_var ruleSet = groups[i] ? groups[i]->GetRuleSet() : MOXIRuleSet_var();
          if (!!ruleSet && ruleSet->GetName().View() == groupName) group = groups[i];
        }
        mPlanGroups.push_back(group);
        if (!!mProfile) mSteps.push_back({Op::FindGroup, false, 0, Text(groupName), read, place->second});
      } else {
        group = mPlanGroups[place->second];
      }
      mSteps.push_back({Op::UseGroup, false, 0, 0, 0, place->second});
    }
    if (!group) missingGroups.insert(std::string(groupName));
    // The rulesets that the entry's further names designate.
    MOXIRuleSet_var ruleSet;
    while (start <= member.size()) {
      const std::string_view name = Field(member, start);
      if (name.empty()) continue;
      if (!!ruleSet) {
        mSteps.push_back({Op::InnerRuleSet, false, 0, Text(name), 0});
        if (MOXIRuleSet_var inner = ruleSet->FindRuleSet(MOXUnicodeString(name), 0); !!inner) ruleSet = inner;
      } else if (!!group) {
        mSteps.push_back({Op::GroupRuleSet, false, 0, Text(name), 0});
        const MOXIRuleSet_var groupRuleSet = group->GetRuleSet();
        if (!groupRuleSet) continue;
        if (MOXIRuleSet_var inner = groupRuleSet->FindRuleSet(MOXUnicodeString(name), 0); !!inner) ruleSet = inner;
      }
    }
    simdjson::dom::object checks;
    if (!ruleSet || entry.get_object().get(checks)) continue;
    for (const auto [checkKey, checkValue] : checks) {
      simdjson::dom::object check;
      std::string_view title, status;
      if (!checkValue.get_object().get(check)) {
        if (check[Content::kCheckTitle].get_string().get(title)) title = {};
        if (check[Content::kCheckStatus].get_string().get(status)) status = {};
      }
      Step step{Op::Outcome, false, OutcomeOf(status), 0, 0};
      if (const auto known = slotOf.find(std::string(checkKey)); known != slotOf.end()) {
        step.number = known->second;
      } else {
        step.flag = true;
        step.text = Text(title);
        step.number = static_cast<std::uint32_t>(slotOf.size());
        if (!!ruleSet->FindCheck(mTexts[step.text], 0)) slotOf.emplace(std::string(checkKey), step.number);
        if (slotOf.size() > mSlots) mSlots = slotOf.size();
      }
      // The ruleset of the step is the one the planning found last: kept in the run's own register.
      mSteps.push_back(step);
    }
  }
}

MOXIKweHierarchyObject_var MOXBenchHostCalls::Run() {
  static const MOXUnicodeString kNoText;
  static const MOXIReportObject_var kNoTuple;
  MOXIKweHierarchyObject_var root;
  std::vector<MOXIKweHierarchyObject_var> nodes(mNodes);
  MOXIKweHierarchyObject_var current;
  MOXIInstance_var found, element;
  MOXIQualityProcessingGroup_var group;
  std::vector<MOXIQualityProcessingGroup_var> rebuildGroups(mGroupCount);
  MOXIRuleSet_var ruleSet;
  std::vector<MOXICheck_var> checks;
  checks.reserve(mSlots);
  MOXListValMOXICkeObject_var objects;
  MOXListValMOXIReportObject_var tuples;
  bool instanceRead = false;  // the node's instance is read once per element
  MOXIInstance_var instance;
  const MOXIInstance* instanceSeen = nullptr;
  MOXICkeObject_var instanceObject;
  for (const Step& step : mSteps) {
    const MOXUnicodeString& text = mTexts[step.text];
    switch (step.op) {
      case Op::FindTop:
        mUtilities->FindInstance(text, MOXIInstance_var(), found);
        if (!!found) element = found;
        break;
      case Op::FindUnderCurrent: mUtilities->FindInstance(text, current->GetInstance(), found); break;
      case Op::FindUnderElement: mUtilities->FindInstance(text, element, found); break;
      case Op::Enter: current = nodes[step.number]; break;
      case Op::MakeNode: {
        MOXIKweHierarchyObject_var node;
        if (step.flag)
          mNodeManager->CreateChildHierarchyObject(found, node);
        else
          mNodeManager->CreateHierarchyObject(found, node);
        nodes[step.number] = node;
        if (!!current) current->AddChild(node);
        current = node;
        break;
      }
      case Op::RegisterRoot:
        root = current;
        mRootManager->RegisterRootHierarchyObject(root);
        break;
      case Op::StartElement:
        ruleSet = MOXIRuleSet_var();
        checks.clear();
        instanceRead = false;
        instance = MOXIInstance_var();
        instanceSeen = nullptr;
        instanceObject = MOXICkeObject_var();
        objects.RemoveAll();
        break;
      case Op::FindGroup: {
        const MOXListVal<MOXIQualityProcessingGroup_var> groups = mProfile->GetProcessingGroups();
        MOXIQualityProcessingGroup_var& found = rebuildGroups[step.group];
        for (int i = 1; i <= static_cast<int>(step.number); ++i) {
          const MOXIQualityProcessingGroup_var& candidate = groups[i];
          if (!candidate) continue;
          const MOXIRuleSet_var groupRuleSet = candidate->GetRuleSet();
          if (!!groupRuleSet && groupRuleSet->GetName() == text) found = candidate;
        }
        break;
      }
      case Op::UseGroup:
        group = rebuildGroups[step.group];
        ruleSet = MOXIRuleSet_var();
        break;
      case Op::GroupRuleSet:
        if (const MOXIRuleSet_var groupRuleSet = group->GetRuleSet(); !!groupRuleSet)
          if (MOXIRuleSet_var inner = groupRuleSet->FindRuleSet(text, 0); !!inner) ruleSet = std::move(inner);
        break;
      case Op::InnerRuleSet:
        if (MOXIRuleSet_var inner = ruleSet->FindRuleSet(text, 0); !!inner) ruleSet = std::move(inner);
        break;
      case Op::Outcome: {
        if (step.flag) {
          MOXICheck_var check(ruleSet->FindCheck(text, 0));
          if (!check) break;
          checks.push_back(std::move(check));
        }
        const MOXICheck_var& check = checks[step.number];
        const MOXICheckReport_var report(check);
        if (!instanceRead) {
          instanceRead = true;
          if (!!current) instance = current->GetInstance();
        }
        if (!report || !instance) break;
        if (instance.get() != instanceSeen || !instanceObject) {
          instanceObject = MOXICkeObject_var(instance);
          instanceSeen = instance.get();
          objects.RemoveAll();
          objects.Append(instanceObject);
        }
        const Outcome& outcome = kOutcomes[step.status];
        (report.get()->*outcome.add)(objects, kNoText);
        tuples.RemoveAll();
        report->GetTuples(outcome.code, tuples);
        const MOXIReportObject_var* recorded = &kNoTuple;
        for (int i = 1; i <= tuples.Size(); ++i) {
          const MOXIReportObject_var& tuple = tuples[i];
          if (!tuple) continue;
          const MOXBaseUnknown_var object = tuple->GetObjectAt(1);
          if (object.get() == static_cast<MOXBaseUnknown*>(instanceObject.get()) ||
              equal_to(MOXIInstance_var(object), instance)) {
            recorded = &tuple;
            break;
          }
        }
        current->AddCheck(check, *recorded);
        break;
      }
    }
  }
  return root;
}
