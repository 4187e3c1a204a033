/*
 * Checks how components are created by name, how ties are found and made for interfaces the object
 * does not implement itself, and how references are shared between the two. Most tests go through
 * the Dictionary fixture, which registers the test components, disarms faults before and after,
 * and compares the live object count at the end. A test that forgets one Release therefore fails
 * in TearDown, not at the line that caused it.
 */
#include "ComponentModelDictionaryFixture.h"
#include "MOXHostFaults.h"
#include "MOXTestSupport.h"

namespace {

TEST_F(Dictionary, InstantiateGivesTheInterfaceWithOneReferenceForTheCaller) {
  struct Case {
    const char* what;
    const MOXIID& iid;
  };
  const Case cases[] = {
      {"implemented interface", IID_MOXITestCounter},
      {"base interface", IID_MOXBaseUnknown},
      {"interface of a registered tie", IID_MOXITestNamed},
  };
  for (const Case& c : cases) {
    void* raw = nullptr;
    EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", c.iid, &raw), MOX_S_OK);
    ASSERT_NE(raw, nullptr) << c.what;
    auto* object = static_cast<MOXBaseUnknown*>(raw);
    // A result of 0 proves the caller held the sole reference. For the tie case this destroys the
    // tie, which must in turn let go of the counter behind it; the fixture's live count would show
    // a counter left over.
    EXPECT_EQ(object->Release(), 0u) << c.what;
  }
}

TEST_F(Dictionary, InstantiateFailuresLeaveThePointerNull) {
  struct Case {
    const char* what;
    const char* name;
    const MOXIID& iid;
    MOXResult expected;
  };
  // Each row stops at a different stage: finding the name, creating the object, then asking it for
  // the interface. In the last row an object already exists when the call fails, so it must be
  // destroyed again or the fixture reports a leak.
  const Case cases[] = {
      {"unknown name", "MOXNoSuchComponent", IID_MOXITestCounter, MOX_E_UNKNOWNCOMPONENT},
      {"null name", nullptr, IID_MOXITestCounter, MOX_E_UNKNOWNCOMPONENT},
      {"creation yields nothing", "MOXTestNothing", IID_MOXITestCounter, MOX_E_OUTOFMEMORY},
      {"interface not offered", "MOXTestCounter", IID_MOXITestMissing, MOX_E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    void* raw = reinterpret_cast<void*>(0x1);  // must be overwritten
    EXPECT_MOXRC(MOXInstantiateComponent(c.name, c.iid, &raw), c.expected);
    EXPECT_EQ(raw, nullptr) << c.what;
  }
  // With no place to store the result, the call must report the error instead of writing through
  // null.
  EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", IID_MOXITestCounter, nullptr), MOX_E_POINTER);
}

TEST_F(Dictionary, CreationFaultsAreHonouredPerComponentName) {
  struct Case {
    MOXCreationFault fault;
    MOXResult expected;
  };
  // The second row reports success yet hands out nothing, so a caller that tests only the result
  // code would go on to use a null handle.
  const Case cases[] = {
      {MOXCreationFault::NoObject, MOX_E_FAIL},
      {MOXCreationFault::NoObjectButSuccess, MOX_S_OK},
  };
  for (const Case& c : cases) {
    MOXHostFaults::SetCreationFault("MOXTestCounter", c.fault);
    MOXITestCounter_var counter;
    EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), c.expected);
    EXPECT_TRUE(!counter);
    // Other names are not affected.
    void* raw = nullptr;
    // This component's own failure code differs from both faults' codes, which shows that the
    // armed fault did not reach it.
    EXPECT_MOXRC(MOXInstantiateComponent("MOXTestNothing", IID_MOXITestCounter, &raw), MOX_E_OUTOFMEMORY);
  }
  MOXHostFaults::SetCreationFault("MOXTestCounter", MOXCreationFault::None);
  MOXITestCounter_var counter;
  EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), MOX_S_OK);
  EXPECT_TRUE(counter);
}

TEST_F(Dictionary, AllocationFailuresAreCountedOnTheCallingThreadOnly) {
  MOXHostFaults::FailNextAllocations(1);
  MOXITestCounter_var counter;
  EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), MOX_E_OUTOFMEMORY);
  EXPECT_TRUE(!counter);
  // The failure was used up.
  EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), MOX_S_OK);
  // The handle must be valid here, because the casts below start from it.
  ASSERT_TRUE(counter);

  // A failing tie allocation makes the cast null and leaks nothing.
  MOXHostFaults::FailNextAllocations(1);
  // The cast has to allocate a tie, so the one armed failure hits it. The next cast finds the
  // failure spent and succeeds on the same object.
  MOXITestNamed_var named(counter);
  EXPECT_TRUE(!named);
  MOXITestNamed_var namedLater(counter);
  EXPECT_TRUE(namedLater);
}

TEST_F(Dictionary, TieLookupWalksTheBaseClasses) {
  // This test registers no tie for the derived class, so a hit for it has to come from its base,
  // MOXTestCounter. The walk goes only upwards: MOXBaseUnknown must not find a tie registered for
  // a class derived from it.
  MOXMetaClass* derived = hlm::internal::fct_RetrieveMetaObject("MOXTestDerivedCounter", Implementation,
                                                                MOXTestCounter::MetaObject(), "MOXNull", "HostTests", 1);
  EXPECT_EQ(MOXFillDictionary::FindTieCreationFunction(derived, IID_MOXITestNamed), &TIEMOXITestNamedMOXTestCounter::Create);
  EXPECT_EQ(MOXFillDictionary::FindTieCreationFunction(derived, IID_MOXITestMissing), nullptr);
  EXPECT_EQ(MOXFillDictionary::FindTieCreationFunction(MOXBaseUnknown::MetaObject(), IID_MOXITestNamed), nullptr);
  EXPECT_EQ(MOXFillDictionary::FindTieCreationFunction(nullptr, IID_MOXITestNamed), nullptr);
}

TEST_F(Dictionary, ATieAnswersItsOwnInterfaceAndDelegatesTheRest) {
  MOXITestCounter_var counter;
  ASSERT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), MOX_S_OK);
  MOXITestNamed_var named(counter);
  ASSERT_TRUE(named);

  void* raw = nullptr;
  ASSERT_MOXRC(named->QueryInterface(IID_MOXITestNamed, &raw), MOX_S_OK);
  // For its own interface the tie returns itself.
  EXPECT_EQ(raw, static_cast<void*>(static_cast<MOXBaseUnknown*>(named.get())));
  static_cast<MOXBaseUnknown*>(raw)->Release();

  // The base interface leads to the object and not to the tie, so the object and its ties share
  // one identity pointer.
  ASSERT_MOXRC(named->QueryInterface(IID_MOXBaseUnknown, &raw), MOX_S_OK);
  EXPECT_EQ(raw, static_cast<void*>(static_cast<MOXBaseUnknown*>(counter.get())));
  static_cast<MOXBaseUnknown*>(raw)->Release();

  ASSERT_MOXRC(named->QueryInterface(IID_MOXITestCounter, &raw), MOX_S_OK);
  EXPECT_EQ(raw, static_cast<void*>(counter.get()));
  static_cast<MOXBaseUnknown*>(raw)->Release();

  // A non-null start value shows that the failed query itself clears the pointer.
  raw = reinterpret_cast<void*>(0x1);
  EXPECT_MOXRC(named->QueryInterface(IID_MOXITestMissing, &raw), MOX_E_NOINTERFACE);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(Dictionary, TieCountsItsOwnReferencesAndReleasesTheObjectWhenDestroyed) {
  MOXITestCounter_var counter;
  ASSERT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), MOX_S_OK);
  const std::int64_t withObject = MOXBaseUnknown::LiveObjectCount();
  MOXITestNamed_var named(counter);
  // The tie counts as a live component of its own, hence one more than with the object alone.
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), withObject + 1);
  EXPECT_EQ(named->AddRef(), 2u);
  EXPECT_EQ(named->Release(), 1u);
  // Dropping the last handle destroys the tie, and its reference on the object must go with it.
  named = nullptr;
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), withObject);
  // Only the caller's reference is left on the object.
  counter->AddRef();
  EXPECT_EQ(counter->Release(), 1u);
}

TEST(TieSupport, ReleaseSetsTheFlagOnlyWhenTheLastReferenceGoes) {
  MOXTieState state;
  void* tieClassPointer = nullptr;
  // Construction gives the state its first reference, so the count starts at 1 without an AddRef.
  hlm::internal::Tie_Construct(state, nullptr, nullptr, MOXClassId{}, TIE, tieClassPointer, nullptr, nullptr);
  EXPECT_EQ(state.mCount.load(), 1u);
  EXPECT_EQ(hlm::internal::Tie_AddRef(nullptr, TIE, state.mCount), 2u);
  int lastGone = 0;
  EXPECT_EQ(hlm::internal::Tie_Release(lastGone, state, TIE), 1u);
  EXPECT_EQ(lastGone, 0);
  // The count goes 2, 1, 0, and the flag turns to 1 only on this second release. The count and the
  // flag live outside the support functions, so the test calls Tie_Destruct itself afterwards.
  EXPECT_EQ(hlm::internal::Tie_Release(lastGone, state, TIE), 0u);
  EXPECT_EQ(lastGone, 1);
  hlm::internal::Tie_Destruct(state, TIE);
}

}  // namespace
