#include "MOXCheck.h"
#include <new>
#include <string>
#include "MOXKweCallRecorder.h"
#include "MOXPLMObject.h"
#include "MOXReportObject.h"

MOXVar<MOXCheck> MOXCheck::Make(const MOXUnicodeString& iName) {
  return MOXVar<MOXCheck>::Adopt(new MOXCheck(iName));
}

namespace {
// The identity of a tuple's first object (as equal_to compares objects; null when it has none) as an
// index key: a session object, however it was reached, with its serial.
MOXTupleIndex::Key FirstObjectKey(const MOXListVal<MOXICkeObject_var>& iObjects) {
  if (iObjects.Size() == 0 || !iObjects[1]) return MOXTupleIndex::KeyOf(nullptr);
  // A session object answers its identity without being asked (and counted) through QueryInterface.
  if (MOXPLMObject* object = MOXPLMObject::From(iObjects[1].get()))
    return MOXTupleIndex::KeyOf(object->AsBase(), object->Serial());
  void* identity = nullptr;
  if (MOXFailed(iObjects[1]->QueryInterface(IID_MOXBaseUnknown, &identity)) || !identity)
    return MOXTupleIndex::KeyOf(nullptr);
  auto* base = static_cast<MOXBaseUnknown*>(identity);
  base->Release();  // the tuple keeps the object alive
  if (MOXPLMObject* object = MOXPLMObject::From(base)) return MOXTupleIndex::KeyOf(identity, object->Serial());
  return MOXTupleIndex::KeyOf(identity);
}
}  // namespace

MOXResult MOXCheck::GetTuples(int iStatus, MOXListVal<MOXIReportObject_var>& oTuples) {
  int count = 0;
  if (!mTuples.empty()) {
    // The caller most often asks for the tuple it has just recorded: no lookup for that one.
    MOXIReportObject* found = mLatestTuple;
    if (iStatus != mLatestStatus) {
      const MOXTupleIndex::Entry* entry = mByObject.Find(mLatestKey, iStatus);
      found = entry ? entry->tuple : nullptr;
    }
    if (found) {
      oTuples.Append(MOXIReportObject_var(found));
      count = 1;
    }
  }
  MOX_KWE_RECORD("GetTuples(" + mName.UTF8() + ", " + std::to_string(iStatus) + ") -> " + std::to_string(count));
  return MOX_S_OK;
}

MOXResult MOXCheck::AddTuple(const char* iOperation, const MOXListVal<MOXICkeObject_var>& iObjects, int iStatus) {
  MOX_KWE_RECORD(std::string(iOperation) + "(" + mName.UTF8() + ")");
  const MOXTupleIndex::Key key = FirstObjectKey(iObjects);
  if (MOXTupleIndex::Entry* entry = mByObject.Find(key, iStatus)) {
    // A tuple is never changed once made: one that holds the same objects and status stands for the
    // new one as well, and keeping it spares an allocation per outcome when a tree is rebuilt.
    if (!static_cast<const MOXReportObject*>(entry->tuple)->Holds(iObjects, iStatus)) {
      MOXIReportObject_var tuple = MOXReportObject::Make(iObjects, iStatus);
      if (!tuple) return MOX_E_OUTOFMEMORY;
      entry->tuple = tuple.get();
      mTuples[entry->place] = std::move(tuple);
    }
    Remember(key, iStatus, entry->tuple);
    return MOX_S_OK;
  }
  MOXIReportObject_var tuple = MOXReportObject::Make(iObjects, iStatus);
  if (!tuple) return MOX_E_OUTOFMEMORY;
  MOXIReportObject* made = tuple.get();
  mTuples.push_back(std::move(tuple));
  try {
    mByObject.Insert(key, iStatus, mTuples.size() - 1, made);
  } catch (const std::bad_alloc&) {
    mTuples.pop_back();  // the report stays as it was
    return MOX_E_OUTOFMEMORY;
  }
  Remember(key, iStatus, made);
  return MOX_S_OK;
}

void MOXCheck::Remember(MOXTupleIndex::Key iKey, int iStatus, MOXIReportObject* iTuple) noexcept {
  // A rebuild records a check's outcomes in the order of its elements, whose orders mostly step by the
  // same amount: the slots of the next one are asked for now, while the rest of this element is matched.
  // At 100,000 elements a check's index is megabytes, and its lookup missed the cache on nearly every
  // outcome (the largest single cost of a rebuild's host calls).
  const std::uint64_t next = iKey.order + (iKey.order - mLatestKey.order);
  mByObject.Prefetch(next);
  mLatestKey = iKey;
  mLatestStatus = iStatus;
  mLatestTuple = iTuple;
}

MOXResult MOXCheck::AddFailedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString&) {
  return AddTuple("AddFailedTuple", iObjects, kFailed);
}

MOXResult MOXCheck::AddPassedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString&) {
  return AddTuple("AddPassedTuple", iObjects, kPassed);
}

MOXResult MOXCheck::AddOtherTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString&) {
  return AddTuple("AddOtherTuple", iObjects, kOther);
}
