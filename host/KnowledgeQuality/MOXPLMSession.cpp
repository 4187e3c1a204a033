#include "MOXPLMSession.h"
#include <mutex>
#include <unordered_set>

namespace {
// A static inside a function is built at its first use, so the guard and the session are ready
// even for calls made during static initialization.
std::mutex& CurrentGuard() {
  static std::mutex guard;
  return guard;
}
std::shared_ptr<MOXPLMSession>& CurrentSession() {
  static std::shared_ptr<MOXPLMSession> session;
  return session;
}

template <class T>
T* Lookup(const std::unordered_map<MOXUnicodeString, T*>& iIndex, const MOXUnicodeString& iKey) {
  const auto found = iIndex.find(iKey);
  return found == iIndex.end() ? nullptr : found->second;
}
}  // namespace

void MOXPLMSession::SetCurrent(std::shared_ptr<MOXPLMSession> iSession) {
  std::shared_ptr<MOXPLMSession> previous;
  {
    std::lock_guard lock(CurrentGuard());
    previous = std::exchange(CurrentSession(), std::move(iSession));
  }
  // The previous session, when this was its last owner, goes outside the lock.
}

std::shared_ptr<MOXPLMSession> MOXPLMSession::Current() {
  std::lock_guard lock(CurrentGuard());
  // Returns a copy of the shared pointer: a caller keeps its session alive even if another one
  // becomes current meanwhile.
  return CurrentSession();
}

MOXPLMObject* MOXPLMSession::Keep(MOXPLMObject_var iObject, const Attributes& iAttributes) {
  for (const auto& [name, value] : iAttributes) iObject->SetAttribute(name, value);
  MOXPLMObject* object = iObject.get();
  // Room first, so that entering it below cannot fail once the object index holds it.
  if (object->IsReference()) mReferenceIndex.Reserve(mReferenceCount + 1);
  mObjects.push_back(std::move(iObject));
  const auto place = static_cast<std::uint32_t>(mObjects.size() - 1);
  try {
    mObjectIndex.Insert(object->PhysicalId().View(), place, ObjectIdAt());
  } catch (...) {
    mObjects.pop_back();  // not kept: the session stays as it was
    throw;
  }
  if (object->IsReference()) {
    mReferenceIndex.Insert(object->PhysicalId().View(), place, ObjectIdAt());
    ++mReferenceCount;
  }
  if (const MOXUnicodeString* externalId = object->FindAttribute("PLM_ExternalID"))
    mExternalIdIndex.emplace(*externalId, object);
  return object;
}

MOXPLMObject* MOXPLMSession::AddReference(const MOXUnicodeString& iPhysicalId, const Attributes& iAttributes) {
  if (!Accepts(iPhysicalId)) return nullptr;
  MOXPLMObject_var reference = MOXPLMObject::Make(MOXPLMObject::Kind::Reference, iPhysicalId);
  if (!reference) return nullptr;
  return Keep(std::move(reference), iAttributes);
}

MOXPLMObject* MOXPLMSession::AddInstance(const MOXUnicodeString& iPhysicalId, MOXPLMObject* iParent,
                                         MOXPLMObject* iReference, const Attributes& iAttributes) {
  if (!Accepts(iPhysicalId) || !iParent || !iReference) return nullptr;
  // Only this session's references: their lifetime is the session's.
  if (FindObject(iParent->PhysicalId()) != iParent || FindObject(iReference->PhysicalId()) != iReference) return nullptr;
  MOXPLMObject_var instance = MOXPLMObject::Make(MOXPLMObject::Kind::Instance, iPhysicalId);
  if (!instance) return nullptr;
  // Linked before it is kept, so an instance that Aggregate refuses, for a cycle for example,
  // never enters the session's list or indexes.
  if (MOXFailed(iParent->Aggregate(instance, MOXPLMObject_var(iReference)))) return nullptr;
  return Keep(std::move(instance), iAttributes);
}

std::optional<MOXPLMSession::Refusal> MOXPLMSession::AddInstances(const std::vector<NewInstance>& iInstances) {
  // What AddInstance refuses for reasons other than a cycle.
  std::unordered_set<MOXUnicodeString> ids;
  // A refusal names the instance by its index and says whether a cycle is the reason. This pass
  // and the cycle search change nothing in the session.
  for (std::size_t i = 0; i < iInstances.size(); ++i) {
    const NewInstance& instance = iInstances[i];
    const auto ownReference = [this](MOXPLMObject* iObject) {
      return iObject && iObject->IsReference() && FindObject(iObject->PhysicalId()) == iObject;
    };
    // The set catches an id repeated within the batch: with otherwise acceptable ids a, b, a the
    // answer is index 2, not a cycle.
    if (!Accepts(instance.physicalId) || !ids.insert(instance.physicalId).second || !ownReference(instance.parent) ||
        !ownReference(instance.reference))
      return Refusal{i, false};
  }

  // The graph "reference -> references its instances instantiate", the session's edges and the new
  // ones, walked depth first with a stack of its own.
  std::unordered_map<const MOXPLMObject*, std::size_t> indexOf;
  // Numbering the references from 0 lets edges, marks and byParent be plain vectors that share one
  // numbering.
  std::vector<MOXPLMObject*> references;
  for (const MOXPLMObject_var& object : mObjects)
    if (object->IsReference()) {
      indexOf.emplace(object.get(), references.size());
      references.push_back(object.get());
    }
  // The largest size_t value, which no index in iInstances can reach.
  constexpr std::size_t kOld = static_cast<std::size_t>(-1);
  struct Edge {
    std::size_t target;
    std::size_t instance;  // index in iInstances, or kOld
  };
  std::vector<std::vector<Edge>> edges(references.size());
  // The lookup relies on each aggregated instance instantiating a reference of this session, which
  // the ownership checks ensure.
  for (std::size_t r = 0; r < references.size(); ++r)
    for (const MOXPLMObject_var& instance : references[r]->Instances())
      edges[r].push_back({indexOf.at(instance->InstantiatedReference()), kOld});
  for (std::size_t i = 0; i < iInstances.size(); ++i)
    edges[indexOf.at(iInstances[i].parent)].push_back({indexOf.at(iInstances[i].reference), i});

  // OnPath means that the reference is on the current path, so an edge to it closes a loop. An
  // edge to a Done one is harmless: it is a shared sub-assembly already explored.
  enum class Mark : unsigned char { New, OnPath, Done };
  std::vector<Mark> marks(references.size(), Mark::New);
  struct Step {
    std::size_t node;
    std::size_t nextEdge;
    std::size_t enteredBy;  // the instance whose edge led here, or kOld
  };
  std::vector<Step> path;
  std::vector<std::size_t> order;  // finished references; reversed, every reference before those below it
  // Each unvisited reference starts a walk, so parts of the graph that are not connected are
  // covered too.
  for (std::size_t root = 0; root < references.size(); ++root) {
    if (marks[root] != Mark::New) continue;
    marks[root] = Mark::OnPath;
    path.push_back({root, 0, kOld});
    while (!path.empty()) {
      Step& step = path.back();
      // All edges are followed, so everything below this reference is already in order. With A
      // above B above C, order becomes C, B, A.
      if (step.nextEdge == edges[step.node].size()) {
        marks[step.node] = Mark::Done;
        order.push_back(step.node);
        path.pop_back();
        continue;
      }
      // The edge is copied and the step advanced before any push, because growing path may move
      // the element that step refers to.
      const Edge edge = edges[step.node][step.nextEdge++];
      if (marks[edge.target] == Mark::New) {
        marks[edge.target] = Mark::OnPath;
        path.push_back({edge.target, 0, edge.instance});
      } else if (marks[edge.target] == Mark::OnPath) {
        // A cycle: the edges on the path from the target up, and this one. The session had none, so
        // one of them is new: blame the one added last.
        if (edge.instance != kOld) return Refusal{edge.instance, true};
        // The closing edge is an old one, so the search goes back along the path and stops at the
        // target, whose own entry lies outside the loop. If the session has A above B and new
        // instance 0 puts A under B, a walk from B enters A by instance 0 and meets the old edge
        // back to B: instance 0 is refused.
        for (auto step = path.rbegin(); step != path.rend() && step->node != edge.target; ++step)
          if (step->enteredBy != kOld) return Refusal{step->enteredBy, true};
        return Refusal{0, true};
      }
    }
  }

  // Made first, so that running out of memory leaves the session as it was; aggregated from the top
  // down, so that each containment check finds nothing below the reference yet; kept in the given order.
  std::vector<MOXPLMObject_var> made;
  made.reserve(iInstances.size());
  for (std::size_t i = 0; i < iInstances.size(); ++i) {
    made.push_back(MOXPLMObject::Make(MOXPLMObject::Kind::Instance, iInstances[i].physicalId));
    if (!made.back()) return Refusal{i, false};
  }
  // Groups the batch by parent while keeping the given order among instances of the same parent,
  // which becomes their order in Instances().
  std::vector<std::vector<std::size_t>> byParent(references.size());
  for (std::size_t i = 0; i < iInstances.size(); ++i) byParent[indexOf.at(iInstances[i].parent)].push_back(i);
  // Read backwards, C, B, A gives A, B, C: the new instances under A are linked before those under
  // B.
  for (auto node = order.rbegin(); node != order.rend(); ++node)
    for (const std::size_t i : byParent[*node])
      if (MOXFailed(references[*node]->Aggregate(made[i], MOXPLMObject_var(iInstances[i].reference))))
        return Refusal{i, false};  // not reached: everything Aggregate checks was checked above
  for (std::size_t i = 0; i < iInstances.size(); ++i) Keep(std::move(made[i]), iInstances[i].attributes);
  return std::nullopt;
}

MOXQualityProfile* MOXPLMSession::AddProfile(const MOXUnicodeString& iPhysicalId, const MOXUnicodeString& iName) {
  if (!Accepts(iPhysicalId)) return nullptr;
  MOXQualityProfile_var profile = MOXQualityProfile::Make(iPhysicalId, iName);
  if (!profile) return nullptr;
  mProfileIndex.emplace(iPhysicalId, profile.get());
  // As with external ids, the first profile added under a name stays the one found by that name.
  mProfileNameIndex.emplace(iName, profile.get());
  // The indexes hold plain pointers; this handle is what keeps the profile alive for them and for
  // the caller.
  mProfiles.push_back(profile);
  return profile.get();
}

MOXPLMObject* MOXPLMSession::FindObject(const MOXUnicodeString& iPhysicalId) const {
  const std::uint32_t at = mObjectIndex.Find(iPhysicalId.View(), ObjectIdAt());
  // The pointer is not a counted reference, so it must not be used beyond the object's life.
  return at == MOXFlatNameIndex::kAbsent ? nullptr : mObjects[at].get();
}

MOXPLMObject* MOXPLMSession::FindReference(const MOXUnicodeString& iPhysicalId) const {
  const std::uint32_t at = mReferenceIndex.Find(iPhysicalId.View(), ObjectIdAt());
  return at == MOXFlatNameIndex::kAbsent ? nullptr : mObjects[at].get();
}

MOXPLMObject* MOXPLMSession::FindTopLevelReference(const MOXUnicodeString& iPhysicalId) const {
  MOXPLMObject* object = FindReference(iPhysicalId);
  // Depends on the current count: a reference found here stops being top level as soon as an
  // instance of it is aggregated.
  return object && object->InstantiationCount() == 0 ? object : nullptr;
}

MOXQualityProfile* MOXPLMSession::FindProfile(const MOXUnicodeString& iPhysicalId) const {
  return Lookup(mProfileIndex, iPhysicalId);
}

bool MOXPLMSession::Holds(const MOXUnicodeString& iPhysicalId) const {
  // Profiles and objects are both searched, and an object counts whether it is a reference or an
  // instance.
  return FindObject(iPhysicalId) || mProfileIndex.count(iPhysicalId);
}

MOXPLMObject* MOXPLMSession::FindObjectByExternalId(const MOXUnicodeString& iExternalId) const {
  return Lookup(mExternalIdIndex, iExternalId);
}

MOXQualityProfile* MOXPLMSession::FindProfileByName(const MOXUnicodeString& iName) const {
  return Lookup(mProfileNameIndex, iName);
}

std::vector<MOXPLMObject*> MOXPLMSession::TopLevelReferences() const {
  std::vector<MOXPLMObject*> roots;
  // Scans every object on each call and lists the roots in the order they were kept.
  for (const MOXPLMObject_var& object : mObjects)
    if (object->IsReference() && object->InstantiationCount() == 0) roots.push_back(object.get());
  return roots;
}
