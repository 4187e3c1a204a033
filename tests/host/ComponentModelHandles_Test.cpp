/*
 * Checks the reference counting of the _var handles, casts between interfaces, object identity,
 * and the 1-based list that can hold handles. Tests create a counter through NewCounter and
 * measure ownership with References, so an expected number is the sum of the handles, ties and
 * list entries that hold the object. The Handles fixture then compares the live object count,
 * which catches an object or tie that outlives its test.
 */
#include <string>
#include "ComponentModelTestComponents.h"
#include "MOXListVal.h"
#include "MOXTestSupport.h"

namespace {

// The live count is compared with the one taken in SetUp and not with zero, so objects alive
// before the test do not matter. Handles local to a test are gone by the time TearDown runs.
class Handles : public ::testing::Test {
 protected:
  void SetUp() override {
    MOXRegisterTestComponents();
    mLiveBefore = MOXBaseUnknown::LiveObjectCount();
  }
  void TearDown() override { EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), mLiveBefore) << "components leaked"; }

  static MOXITestCounter_var NewCounter() {
    MOXITestCounter_var counter;
    EXPECT_MOXRC(MOXInstantiateComponent("MOXTestCounter", counter), MOX_S_OK);
    return counter;
  }
  // References held on the object, read without changing them.
  static std::uint32_t References(MOXBaseUnknown* iObject) {
    // Release returns the count that remains, so this pair reports the count from before the call.
    // The caller must hold a reference, or the Release would destroy the object.
    iObject->AddRef();
    return iObject->Release();
  }

  std::int64_t mLiveBefore = 0;
};

TEST_F(Handles, CopyAddsOneReferenceAndMoveTakesItOver) {
  MOXITestCounter_var first = NewCounter();
  ASSERT_TRUE(first);
  EXPECT_EQ(References(first), 1u);
  {
    MOXITestCounter_var copy = first;
    EXPECT_EQ(References(first), 2u);
    MOXITestCounter_var assigned;
    assigned = copy;
    // The three are first, copy and assigned; the last two give theirs back at the end of the
    // block.
    EXPECT_EQ(References(first), 3u);
  }
  EXPECT_EQ(References(first), 1u);
  MOXITestCounter_var moved = std::move(first);
  // A moved-from handle must be null, or both handles would release the one reference.
  EXPECT_FALSE(first);
  EXPECT_EQ(References(moved), 1u);
  MOXITestCounter_var moveAssigned;
  moveAssigned = std::move(moved);
  EXPECT_EQ(References(moveAssigned), 1u);
}

TEST_F(Handles, SelfAssignmentKeepsTheObject) {
  MOXITestCounter_var counter = NewCounter();
  MOXITestCounter_var& alias = counter;
  // Both sides are the same handle on an object with one reference. Releasing the old value before
  // taking the new one would destroy the object here.
  counter = alias;
  ASSERT_TRUE(counter);
  EXPECT_EQ(References(counter), 1u);
  EXPECT_EQ(counter->Next(), 1);
}

TEST_F(Handles, CastToAnInterfaceTheObjectLacksGivesTheNullHandle) {
  MOXITestCounter_var counter = NewCounter();
  MOXITestMissing_var missing(counter);
  EXPECT_TRUE(!missing);
  EXPECT_EQ(References(counter), 1u);
}

TEST_F(Handles, CastToAnInterfaceOfferedThroughATieReachesTheSameObject) {
  MOXITestCounter_var counter = NewCounter();
  counter->Next();
  counter->Next();
  MOXITestNamed_var named(counter);
  ASSERT_FALSE(!named);
  // The two calls to Next went through the counter, so reading 2 through the tie shows that it
  // forwards to that object and has no count of its own.
  EXPECT_EQ(named->CurrentValue(), 2);
  EXPECT_TRUE(equal_to(named, counter));
  // The tie holds its own reference on the object it forwards to.
  EXPECT_EQ(References(counter), 2u);
  // Casting back from the tie must yield the object's original interface pointer, not another
  // wrapper.
  MOXITestCounter_var back(named);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.get(), counter.get());
}

TEST_F(Handles, EqualToComparesObjectsNotHandles) {
  MOXITestCounter_var a = NewCounter();
  MOXITestCounter_var b = NewCounter();
  const MOXITestCounter_var copyOfA = a;
  const MOXBaseUnknown_var baseOfA(a);
  const MOXITestCounter_var none;
  const MOXBaseUnknown_var otherNone;
  struct Case {
    const char* what;
    MOXBaseUnknown* left;
    MOXBaseUnknown* right;
    bool equal;
  };
  // The rows take raw pointers from the handles, which stay alive for the whole test. Two nulls
  // count as equal, while null against an object does not, whichever side it is on.
  const Case cases[] = {
      {"same handle", a, a, true},
      {"copy of the handle", a, copyOfA, true},
      {"base handle on the same object", baseOfA, a, true},
      {"two objects", a, b, false},
      {"object and null", a, none, false},
      {"null and object", none, b, false},
      {"null and null", none, otherNone, true},
  };
  for (const Case& c : cases) EXPECT_EQ(equal_to(c.left, c.right), c.equal) << c.what;
  EXPECT_TRUE(equal_to(none, otherNone));
  EXPECT_EQ(a->IsEqual(copyOfA), 1);
  EXPECT_EQ(a->IsEqual(b), 0);
}

TEST_F(Handles, OperatorNotIsNonzeroExactlyForTheNullHandle) {
  MOXITestCounter_var counter = NewCounter();
  MOXITestCounter_var none;
  EXPECT_FALSE(!counter);
  EXPECT_TRUE(!none);
  counter = nullptr;
  EXPECT_TRUE(!counter);
}

TEST_F(Handles, CallingThroughANullHandleRaisesTheNullHandleErrorNamingTheType) {
  MOXITestCounter_var none;
  try {
    // The arrow operator has to throw before Next is reached, since there is no object to call.
    none->Next();
    FAIL() << "no error raised";
  } catch (const MOXNullHandleError& error) {
    EXPECT_NE(std::string(error.what()).find("MOXITestCounter"), std::string::npos) << error.what();
  }
  EXPECT_THROW(ThrowErrorNullVar("MOXIAnything_var"), MOXNullHandleError);
}

TEST_F(Handles, LastReleaseDestroysTheObject) {
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  {
    MOXITestCounter_var counter = NewCounter();
    MOXITestNamed_var named(counter);
    // The two are the counter and the tie made by the cast.
    EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before + 2);
    // This drops the only handle on the counter, leaving the tie's reference as the last one.
    counter = nullptr;
    // The tie keeps the object alive.
    EXPECT_EQ(named->CurrentValue(), 0);
  }
  // Leaving the block destroys the tie, which releases the counter, so both are gone.
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST_F(Handles, BaseOperationsAnswerFromTheMetaclass) {
  MOXITestCounter_var counter = NewCounter();
  EXPECT_STREQ(counter->IsA(), "MOXTestCounter");
  EXPECT_EQ(counter->IsAKindOf("MOXTestCounter"), 1);
  EXPECT_EQ(counter->IsAKindOf("MOXBaseUnknown"), 1);
  EXPECT_EQ(counter->IsAKindOf("MOXTestOther"), 0);
  EXPECT_EQ(counter->IsNull(), 0);
  EXPECT_EQ(counter->GetImpl(), static_cast<MOXBaseUnknown*>(counter.get()));
  MOXITestNamed_var named(counter);
  // A tie answers with its own class name, built from TIE, the interface and the implementation,
  // and not with the name of the object behind it.
  EXPECT_STREQ(named->IsA(), "TIEMOXITestNamedMOXTestCounter");
  EXPECT_EQ(named->IsAKindOf("MOXITestNamed"), 1);
}

TEST_F(Handles, QueryByInterfaceNameFindsTheTie) {
  MOXITestCounter_var counter = NewCounter();
  void* raw = nullptr;
  ASSERT_MOXRC(counter->QueryInterface("MOXITestNamed", &raw), MOX_S_OK);
  // QueryInterface already added a reference for the caller. Adopt takes that one over; adding
  // another would keep the tie alive and fail the leak check.
  MOXITestNamed_var named = MOXITestNamed_var::Adopt(static_cast<MOXITestNamed*>(raw));
  EXPECT_EQ(named->CurrentValue(), 0);
  EXPECT_MOXRC(counter->QueryInterface("MOXINoSuchInterface", &raw), MOX_E_NOINTERFACE);
  // The pointer still held the tie's address from the first query, so the failed one must have
  // cleared it.
  EXPECT_EQ(raw, nullptr);
}

TEST(ListVal, IsIndexedFromOneToItsSize) {
  MOXListVal<int> list;
  EXPECT_EQ(list.Size(), 0);
  int visited = 0;
  // With size 0 the condition 1 <= 0 fails at once, so the usual loop needs no check for an empty
  // list.
  for (int i = 1; i <= list.Size(); ++i) ++visited;
  EXPECT_EQ(visited, 0);
  list.Append(10);
  list.Append(20);
  list.Append(30);
  ASSERT_EQ(list.Size(), 3);
  EXPECT_EQ(list[1], 10);
  EXPECT_EQ(list[3], 30);
  // For three entries the valid indexes are 1 to 3, so 0 and 4 are the nearest values outside.
  for (const int outside : {0, -1, 4}) EXPECT_THROW(list[outside], std::out_of_range) << outside;
}

TEST_F(Handles, ListAssignmentReplacesTheContentAndHoldsReferences) {
  MOXITestCounter_var counter = NewCounter();
  MOXListVal<MOXITestCounter_var> list;
  list.Append(counter);
  list.Append(NewCounter());
  // One reference is the local handle's and one the list entry's.
  EXPECT_EQ(References(counter), 2u);
  MOXListVal<MOXITestCounter_var> other;
  other.Append(NewCounter());
  // Assignment drops the counter that other held before; a reference kept on it would show up as a
  // leak.
  other = list;
  ASSERT_EQ(other.Size(), 2);
  EXPECT_EQ(other[1].get(), counter.get());
  // The local handle and one entry in each list make three.
  EXPECT_EQ(References(counter), 3u);
}

}  // namespace
