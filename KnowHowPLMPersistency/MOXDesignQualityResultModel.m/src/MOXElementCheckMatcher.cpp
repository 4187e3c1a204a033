#include "MOXElementCheckMatcher.h"
#include <string>
#include "MOXCheckContent.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXICheckReport.h"
#include "MOXICkeObject.h"
#include "MOXIQualityProcessingGroup.h"
#include "MOXJsonObjectViewWalk.h"
#include "MOXResultContentText.h"
#include "MOXSpeedHash.h"
#include "MOXRulesetEntrySteps.h"

// The line is built only when the channel is on (MOXDQ_TRACE evaluates its argument lazily).
#define MOX_MATCH_PREFIX "[D] MOXDesignQualityResultServices - MatchPLMProfileVolToDesignQualitySave  : "
#define MOX_MATCH_TRACE(text) MOXDQ_TRACE(MOX_MATCH_PREFIX text)

namespace {

bool IsSkippedMember(std::string_view iName) {
  // "fn" is not among them: it is read as a ruleset entry.
  return MOXResultContentText::IsElementAttribute(iName) && iName != MOXResultContentText::kFunction;
}

using MOXAddTuple = MOXResult (MOXICheckReport::*)(const MOXListVal<MOXICkeObject_var>&, const MOXUnicodeString&);

// The report call that records an outcome of each status.
MOXAddTuple AddTupleFor(int iStatus) {
  switch (iStatus) {
    case MOXCheckContent::kFailed: return &MOXICheckReport::AddFailedTuple;
    case MOXCheckContent::kPassed: return &MOXICheckReport::AddPassedTuple;
    default: return &MOXICheckReport::AddOtherTuple;
  }
}

}  // namespace

void MOXElementCheckMatcher::StartElement(const MOXIKweHierarchyObject_var& iNode) {
  mNode = &iNode;
  mMissingGroups.clear();
  if (!mMissingIndex.empty()) mMissingIndex = {};
  mCheckKeyBits = 0;
  mChecks.clear();
  mCheckIndex.clear();
  mNodeInstanceRead = false;
  mNodeInstance = MOXIInstance_var();
  mInstanceSeen = nullptr;
  mInstanceObject = MOXICkeObject_var();
  mObjects.RemoveAll();
}

void MOXElementCheckMatcher::Match(const MOXIKweHierarchyObject_var& iNode, const MOXJsonObjectView& iElement) {
  StartElement(iNode);
  MOX_MATCH_TRACE("Parsing instance result");
  // A member that is not an object reads as an object without members.
  static const MOXJsonObjectView kNoObject;
  // The walks are compiled in here: a call into the host for every member of every check was a
  // tenth of the matching.
  MOXJsonObjectViewWalk::VisitMembers(iElement, [this](std::string_view iMember, const MOXJsonObjectView* iChecks) {
    if (IsSkippedMember(iMember)) {
      MOX_MATCH_TRACE("Skipping #ele,ts and physicalid");
      return true;
    }
    MOX_MATCH_TRACE("ruleset/Pg definition found");
    MOXRulesetEntrySteps steps(iMember);
    std::string_view groupName;
    steps.Next(groupName);  // there is always a first step
    if (groupName.empty()) return true;
    const MOXIRuleSet_var ruleSet = DescendRuleSets(FindProcessingGroup(groupName), steps);
    if (!ruleSet) {
      MOX_MATCH_TRACE("no ruleset parent");
      return true;
    }
    if (!iChecks) return true;
    MOXJsonObjectViewWalk::VisitMembers(*iChecks, [this, &ruleSet](std::string_view iCheckKey, const MOXJsonObjectView* iCheck) {
      MatchCheck(ruleSet, iCheckKey, iCheck ? *iCheck : kNoObject);
      return true;
    });
    return true;
  });
}

MOXIRuleSet_var MOXElementCheckMatcher::DescendRuleSets(const MOXIQualityProcessingGroup_var& iGroup,
                                                        MOXRulesetEntrySteps& ioSteps) {
  // Rulesets are looked up afresh for every entry; only groups and checks are remembered.
  MOXIRuleSet_var ruleSet;
  std::string_view step;
  while (ioSteps.Next(step)) {
    if (step.empty()) {
      MOX_MATCH_TRACE("no ruleset found");
      continue;
    }
    const MOXUnicodeString name(step);
    MOX_MATCH_TRACE("processing ruleset " + name);
    if (!!ruleSet) {
      MOX_MATCH_TRACE("its an embedded ruleset");
      // A nested name that is missing leaves the checks in the ruleset named before it.
      if (MOXIRuleSet_var inner = ruleSet->FindRuleSet(name, 0); !!inner) {
        MOX_MATCH_TRACE("ruleset found in vol");
        ruleSet = std::move(inner);
      }
    } else if (!!iGroup) {
      const MOXIRuleSet_var groupRuleSet = iGroup->GetRuleSet();
      if (!groupRuleSet) continue;
      MOX_MATCH_TRACE("ruleset is under PG in result");
      if (MOXIRuleSet_var inner = groupRuleSet->FindRuleSet(name, 0); !!inner) {
        MOX_MATCH_TRACE("ruleset found in vol");
        ruleSet = std::move(inner);
      } else {
        MOX_MATCH_TRACE("ruleset not found in vol need to be created");
      }
    }
  }
  return ruleSet;
}

const MOXIQualityProcessingGroup_var& MOXElementCheckMatcher::FindProcessingGroup(std::string_view iName) {
  if (MissingBefore(iName)) {
    MOX_MATCH_TRACE("PG already fetched");
    static const MOXIQualityProcessingGroup_var kNoGroup;
    return kNoGroup;
  }
  MOX_MATCH_TRACE("new pg found on result " + MOXUnicodeString(iName));
  const MOXIQualityProcessingGroup_var& group = ProfileGroup(iName);
  if (!!group) return group;
  MOX_MATCH_TRACE(" " + MOXUnicodeString(iName) + " not found on profile stream .. it will be created");
  RememberMissing(iName);
  return group;
}

bool MOXElementCheckMatcher::MissingBefore(std::string_view iName) const {
  if (!mMissingIndex.empty()) return mMissingIndex.count(iName) != 0;
  for (const std::string_view missing : mMissingGroups)
    if (missing == iName) return true;
  return false;
}

void MOXElementCheckMatcher::RememberMissing(std::string_view iName) {
  mMissingGroups.push_back(iName);
  if (mMissingGroups.size() <= kScanLimit) return;
  if (mMissingIndex.empty()) mMissingIndex.insert(mMissingGroups.begin(), mMissingGroups.end());
  mMissingIndex.insert(iName);
}

const MOXIQualityProcessingGroup_var& MOXElementCheckMatcher::ProfileGroup(std::string_view iName) {
  for (const auto& [name, group] : mFirstGroups)
    if (name == iName) return group;
  if (mFirstGroups.size() == kScanLimit)
    if (const auto known = mGroups.find(iName); known != mGroups.end()) return known->second;
  MOXIQualityProcessingGroup_var found;
  // A null profile is taken as a profile without processing groups: every name is then "not found".
  if (!!mProfile) {
    const MOXUnicodeString name(iName);
    const MOXListValMOXIQualityProcessingGroup_var groups = mProfile->GetProcessingGroups();
    for (int i = 1; i <= groups.Size() && !found; ++i) {
      const MOXIQualityProcessingGroup_var& group = groups[i];
      if (!group) continue;
      const MOXIRuleSet_var groupRuleSet = group->GetRuleSet();
      if (!!groupRuleSet && groupRuleSet->GetName() == name) found = group;
    }
  }
  if (mFirstGroups.size() < kScanLimit) {
    if (mFirstGroups.capacity() == 0) mFirstGroups.reserve(kScanLimit);  // views of it are handed out
    return mFirstGroups.emplace_back(std::string(iName), std::move(found)).second;
  }
  return mGroups.emplace(std::string(iName), std::move(found)).first->second;
}

void MOXElementCheckMatcher::MatchCheck(const MOXIRuleSet_var& iRuleSet, std::string_view iCheckKey,
                                        const MOXJsonObjectView& iCheck) {
  // A member that is missing, or not a text, reads as empty. The title is handed to the profile as a
  // string; the status is only compared, where it lies.
  std::string_view title, status;
  MOXJsonObjectViewWalk::GetStrings(iCheck, MOXResultContentText::kCheckTitle, title, MOXResultContentText::kCheckStatus,
                                    status);
  // The parser has checked the title's bytes (checking them again: about 1 % of a rebuild's samples).
  mTitle.AssignValid(title);
  MOX_MATCH_TRACE("Processing check " + mTitle);

  const MOXICheck_var& check = FindCheck(iRuleSet, iCheckKey, mTitle);
  if (!check) return;
  const MOXICheckReport_var report(check);
  const MOXIKweHierarchyObject_var& node = *mNode;
  const MOXIInstance_var& instance = NodeInstance();
  if (!report || !instance) return;

  MOX_MATCH_TRACE("fetching check weight ");
  const MOXIReportObject_var& tuple = RecordOutcome(report, instance, status);
  MOX_MATCH_TRACE("adding check to object  ");
  node->AddCheck(check, tuple);
}

const MOXICheck_var& MOXElementCheckMatcher::FindCheck(const MOXIRuleSet_var& iRuleSet, std::string_view iCheckKey,
                                                       const MOXUnicodeString& iTitle) {
  // A key seen before in this element takes the check found for it, whatever the title now says.
  if (const MOXICheck_var* known = KnownCheck(iCheckKey)) {
    MOX_MATCH_TRACE("Check found on map");
    return *known;
  }
  MOXICheck_var check(iRuleSet->FindCheck(iTitle, 0));
  if (!check) {
    MOX_MATCH_TRACE("Check not found on vol");
    static const MOXICheck_var kNoCheck;
    return kNoCheck;
  }
  MOX_MATCH_TRACE("Check found on vol ");
  return RememberCheck(iCheckKey, std::move(check));
}

const MOXICheck_var* MOXElementCheckMatcher::KnownCheck(std::string_view iKey) const {
  // Most keys are new to the element: their bit says so without a comparison.
  if ((mCheckKeyBits & MOXSpeedHash::LastTwoBytesBit(iKey)) == 0) return nullptr;
  if (!mCheckIndex.empty()) {
    const auto found = mCheckIndex.find(iKey);
    return found == mCheckIndex.end() ? nullptr : &mChecks[found->second].second;
  }
  for (const auto& [key, check] : mChecks)
    if (key == iKey) return &check;
  return nullptr;
}

const MOXICheck_var& MOXElementCheckMatcher::RememberCheck(std::string_view iKey, MOXICheck_var iCheck) {
  if (mChecks.capacity() == 0) mChecks.reserve(16);  // an element holds about that many checks
  mChecks.emplace_back(iKey, std::move(iCheck));
  mCheckKeyBits |= MOXSpeedHash::LastTwoBytesBit(iKey);
  if (mChecks.size() > kScanLimit) {
    if (mCheckIndex.empty())
      for (std::size_t i = 0; i + 1 < mChecks.size(); ++i) mCheckIndex.emplace(mChecks[i].first, i);
    mCheckIndex.emplace(mChecks.back().first, mChecks.size() - 1);
  }
  return mChecks.back().second;
}

const MOXIReportObject_var& MOXElementCheckMatcher::RecordOutcome(const MOXICheckReport_var& iReport,
                                                                  const MOXIInstance_var& iInstance,
                                                                  std::string_view iStatus) {
  static const MOXIReportObject_var kNoTuple;
  static const MOXUnicodeString kNoText;
  const int status = MOXCheckContent::StatusCode(iStatus);
  const MOXICkeObject_var& instanceObject = InstanceObject(iInstance);
  (iReport.get()->*AddTupleFor(status))(mObjects, kNoText);

  MOXListValMOXIReportObject_var& tuples = mTuples;
  tuples.RemoveAll();
  iReport->GetTuples(status, tuples);
  MOX_MATCH_TRACE("Instance added " + MOXUnicodeString(std::to_string(tuples.Size())));
  // Every tuple of the status is listed, so this loop runs once per element that the check judged:
  // keep it free of needless reference counting. The node's instance is the one given: a node's
  // instance does not change while its check is matched.
  for (int i = 1; i <= tuples.Size(); ++i) {
    const MOXIReportObject_var& tuple = tuples[i];
    if (!tuple) {
      MOX_MATCH_TRACE("tuples are invalid ");
      continue;
    }
    const MOXBaseUnknown_var object = tuple->GetObjectAt(1);
    // The very object recorded is the instance; anything else is asked for its identity.
    if (object.get() == static_cast<MOXBaseUnknown*>(instanceObject.get()) || equal_to(MOXIInstance_var(object), iInstance)) {
      MOX_MATCH_TRACE("Instance found in tuple ");
      return tuple;
    }
  }
  return kNoTuple;
}

const MOXIInstance_var& MOXElementCheckMatcher::NodeInstance() {
  // A node's instance does not change while its element is matched: asked for once.
  if (!mNodeInstanceRead) {
    mNodeInstanceRead = true;
    if (!!*mNode) mNodeInstance = (*mNode)->GetInstance();
  }
  return mNodeInstance;
}

const MOXICkeObject_var& MOXElementCheckMatcher::InstanceObject(const MOXIInstance_var& iInstance) {
  if (iInstance.get() != mInstanceSeen || !mInstanceObject) {
    mInstanceObject = MOXICkeObject_var(iInstance);
    mInstanceSeen = iInstance.get();
    mObjects.RemoveAll();
    mObjects.Append(mInstanceObject);
  }
  return mInstanceObject;
}
