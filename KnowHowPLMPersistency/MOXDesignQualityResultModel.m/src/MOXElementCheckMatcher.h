#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include "MOXICheck.h"
#include "MOXICheckReport.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXIQualityProfile.h"
#include "MOXJsonObjectView.h"
#include "MOXOmxJson.h"
#include "MOXRulesetEntrySteps.h"

// Matches one element of a result content against a quality profile: resolves each ruleset entry
// to a ruleset of the profile, finds the entry's checks there by title, records each check's stored
// outcome as a tuple for the node's instance and attaches the check to the node. Every decision is
// traced. One matcher serves the elements of one rebuild, one after the other: what it remembers of
// an element does not outlive that element's Match (only the storage is kept, so that an element
// does not allocate its lists anew).
class MOXElementCheckMatcher {
 public:
  explicit MOXElementCheckMatcher(const MOXIQualityProfile_var& iProfile) noexcept : mProfile(iProfile) {}

  void Match(const MOXIKweHierarchyObject_var& iNode, const MOXJsonObjectView& iElement);

 private:
  // The ruleset that the steps after the group name designate under the group, or null.
  MOXIRuleSet_var DescendRuleSets(const MOXIQualityProcessingGroup_var& iGroup, MOXRulesetEntrySteps& ioSteps);
  // The processing group whose ruleset is named iName, or null; names not found are remembered. The
  // handle lives as long as the matcher (no count taken per ruleset entry).
  const MOXIQualityProcessingGroup_var& FindProcessingGroup(std::string_view iName);
  void MatchCheck(const MOXIRuleSet_var& iRuleSet, std::string_view iCheckKey, const MOXJsonObjectView& iCheck);
  // The handle stays valid until the next check is found.
  const MOXICheck_var& FindCheck(const MOXIRuleSet_var& iRuleSet, std::string_view iCheckKey, const MOXUnicodeString& iTitle);
  // Records the outcome for the instance and gives the tuple that holds it, or null; the handle stays
  // valid until the next outcome is recorded.
  const MOXIReportObject_var& RecordOutcome(const MOXICheckReport_var& iReport, const MOXIInstance_var& iInstance,
                                            std::string_view iStatus);

  // Forgets what the element before remembered.
  void StartElement(const MOXIKweHierarchyObject_var& iNode);

  const MOXIKweHierarchyObject_var* mNode = nullptr;  // the element's node, during Match
  const MOXIQualityProfile_var& mProfile;
  // The group names this element has found missing (views into the element), for its trace: a list
  // scanned while it is short, a hash index past kScanLimit.
  bool MissingBefore(std::string_view iName) const;
  void RememberMissing(std::string_view iName);
  std::vector<std::string_view> mMissingGroups;
  std::unordered_set<std::string_view> mMissingIndex;
  // The profile's group of each name looked up during this rebuild (null for a name it lacks): a
  // profile does not change while a tree is rebuilt, and reading its groups for every entry of every
  // element cost a list of them each time. A profile names a few groups: the first kScanLimit names
  // are scanned (hashing the name was most of a lookup), later ones are keyed by bytes in a map.
  std::vector<std::pair<std::string, MOXIQualityProcessingGroup_var>> mFirstGroups;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view iName) const noexcept { return std::hash<std::string_view>{}(iName); }
  };
  std::unordered_map<std::string, MOXIQualityProcessingGroup_var, NameHash, std::equal_to<>> mGroups;
  // The profile's group whose ruleset is named iName, or null.
  const MOXIQualityProcessingGroup_var& ProfileGroup(std::string_view iName);
  // The checks found in this element by key. An element holds a few dozen check keys at most as a
  // rule: a list scanned in order costs far less than a tree of nodes; past kScanLimit a hash index
  // takes over so that a large element stays linear. The keys are views into the element, which
  // outlives its matcher.
  static constexpr std::size_t kScanLimit = 32;
  const MOXICheck_var* KnownCheck(std::string_view iKey) const;
  const MOXICheck_var& RememberCheck(std::string_view iKey, MOXICheck_var iCheck);
  // A bit per key remembered (MOXSpeedHash::LastTwoBytesBit), so that a key not seen yet is told
  // apart without a scan.
  std::uint64_t mCheckKeyBits = 0;
  std::vector<std::pair<std::string_view, MOXICheck_var>> mChecks;
  std::unordered_map<std::string_view, std::size_t> mCheckIndex;  // only past kScanLimit
  // Kept from one outcome to the next so that each outcome does not allocate two lists; mObjects
  // holds the instance's object as long as the instance stays the same.
  MOXListValMOXICkeObject_var mObjects;
  MOXListValMOXIReportObject_var mTuples;
  // The check's title, its storage reused from one check to the next.
  MOXUnicodeString mTitle;
  // The element's node's instance, asked for on the first check found.
  const MOXIInstance_var& NodeInstance();
  bool mNodeInstanceRead = false;
  MOXIInstance_var mNodeInstance;
  // The node's instance as the object a tuple holds, asked for once for the element's checks.
  const MOXIInstance* mInstanceSeen = nullptr;
  MOXICkeObject_var mInstanceObject;
  const MOXICkeObject_var& InstanceObject(const MOXIInstance_var& iInstance);
};
