#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include "MOXFlatNameIndex.h"
#include "MOXHostExport.h"
#include "MOXPLMObject.h"
#include "MOXQualityProfile.h"

// The PLM side of a host process, in memory: the loaded product structure (references and the
// instances they aggregate) and the stored quality profiles, each found by physical id through a
// hash index. Host programs fill one from a session file or from code and make it current; the
// knowledge-quality components made by name work on the session that is current when they are made.
//
// A top-level reference is one that no instance of the session instantiates. A lookup without a
// parent ("MOXKweQualityRulesUtilities") finds any reference, so that a result of a sub-assembly
// checked on its own is found too, and never an instance.
//
// Build a session on one thread; once built, its lookups may run on many threads at once. Its
// profiles are written by a report tree's rebuild (tuples recorded on their checks, without a lock):
// one rebuild at a time per profile.
class MOXHOST_API MOXPLMSession {
 public:
  using Attributes = std::vector<std::pair<MOXUnicodeString, MOXUnicodeString>>;

  MOXPLMSession() = default;
  MOXPLMSession(const MOXPLMSession&) = delete;
  MOXPLMSession& operator=(const MOXPLMSession&) = delete;

  // Building. Each returns null when the physical id is empty or already names an object or a
  // profile of the session, or when memory cannot be had.
  MOXPLMObject* AddReference(const MOXUnicodeString& iPhysicalId, const Attributes& iAttributes = {});
  // A new instance aggregated by iParent that instantiates iReference; also null when either is not a
  // reference of this session or when iReference contains iParent (a structure may not contain itself).
  MOXPLMObject* AddInstance(const MOXUnicodeString& iPhysicalId, MOXPLMObject* iParent, MOXPLMObject* iReference,
                            const Attributes& iAttributes = {});
  MOXQualityProfile* AddProfile(const MOXUnicodeString& iPhysicalId, const MOXUnicodeString& iName);

  // Many instances at once, as AddInstance would add them one after the other, all of them or none.
  // The containment check is one walk over the structure they make with what the session holds, not
  // one walk per instance, so that a structure of any depth is built in time linear in its size.
  struct NewInstance {
    MOXUnicodeString physicalId;
    MOXPLMObject* parent = nullptr;
    MOXPLMObject* reference = nullptr;
    Attributes attributes;
  };
  struct Refusal {
    std::size_t index = 0;     // the instance refused
    bool closesCycle = false;  // its reference would come to contain its parent; else AddInstance's other reasons
  };
  // Nothing when all were added.
  std::optional<Refusal> AddInstances(const std::vector<NewInstance>& iInstances);

  // Lookups by physical id; null on a miss.
  MOXPLMObject* FindObject(const MOXUnicodeString& iPhysicalId) const;
  MOXPLMObject* FindReference(const MOXUnicodeString& iPhysicalId) const;
  MOXPLMObject* FindTopLevelReference(const MOXUnicodeString& iPhysicalId) const;
  MOXQualityProfile* FindProfile(const MOXUnicodeString& iPhysicalId) const;
  // True when the id names an object or a profile.
  bool Holds(const MOXUnicodeString& iPhysicalId) const;

  // The object whose "PLM_ExternalID" is that text (the first added, when several share it).
  MOXPLMObject* FindObjectByExternalId(const MOXUnicodeString& iExternalId) const;
  // The profile of that name (the first added, when several share it).
  MOXQualityProfile* FindProfileByName(const MOXUnicodeString& iName) const;

  // Everything, in the order it was added.
  const std::vector<MOXPLMObject_var>& Objects() const noexcept { return mObjects; }
  const std::vector<MOXQualityProfile_var>& Profiles() const noexcept { return mProfiles; }
  std::vector<MOXPLMObject*> TopLevelReferences() const;

  // The process's current session; null until one is set.
  static void SetCurrent(std::shared_ptr<MOXPLMSession> iSession);
  static std::shared_ptr<MOXPLMSession> Current();

 private:
  bool Accepts(const MOXUnicodeString& iPhysicalId) const { return !iPhysicalId.IsEmpty() && !Holds(iPhysicalId); }
  MOXPLMObject* Keep(MOXPLMObject_var iObject, const Attributes& iAttributes);

  std::vector<MOXPLMObject_var> mObjects;
  // Places in mObjects by physical id: a flat index, since a report tree's rebuild looks up every id
  // of every element path.
  MOXFlatNameIndex mObjectIndex;
  auto ObjectIdAt() const noexcept {
    return [this](std::uint32_t i) { return mObjects[i]->PhysicalId().View(); };
  }
  // The references' places alone: a rebuild looks every id of every path up as a reference first,
  // and most are instances. In the index of all objects such a lookup read the object and its id
  // (three cache misses at 100,000 elements); here a slot without the id's hash answers alone.
  MOXFlatNameIndex mReferenceIndex;
  std::size_t mReferenceCount = 0;
  std::unordered_map<MOXUnicodeString, MOXPLMObject*> mExternalIdIndex;
  std::vector<MOXQualityProfile_var> mProfiles;
  std::unordered_map<MOXUnicodeString, MOXQualityProfile*> mProfileIndex;
  std::unordered_map<MOXUnicodeString, MOXQualityProfile*> mProfileNameIndex;
};
