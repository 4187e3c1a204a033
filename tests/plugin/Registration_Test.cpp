// Registration of the two components and their ties, as the host reaches them after loading the plugin.
#include <string>
#include <vector>
#include "MOXDictionary.h"
#include "MOXHostFaults.h"
#include "MOXMetaClass.h"
#include "MOXTestSupport.h"

namespace {

// One row serves both as input, since component and interfaceId drive the creation, and as
// expectation for the names and trace lines that follow from it.
struct ComponentCase {
  const char* component;
  const MOXIID* interfaceId;
  const char* interfaceName;
  const char* tieClass;
  std::vector<std::string> creationLines;
};

const ComponentCase kComponents[] = {
    {"MOXDesignQualityResult", &IID_MOXIDesignQualityResult, "MOXIDesignQualityResult",
     "TIEMOXIDesignQualityResultMOXDesignQualityResult", {"[D] MOXDesignQualityResult - constructor"}},
    {"MOXDesignQualityResultServices", &IID_MOXIDesignQualityResultServices, "MOXIDesignQualityResultServices",
     "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices",
     {"[D] MOXDesignQualityResultServices - constructor"}},
};

// GoogleTest finds this overload by argument lookup and prints the component name instead of the
// raw bytes of the struct.
void PrintTo(const ComponentCase& iCase, std::ostream* oStream) { *oStream << iCase.component; }

class Registration : public MOXPluginTest, public ::testing::WithParamInterface<ComponentCase> {
 protected:
  // Faults are set through static calls and could outlast a test that ends early on an ASSERT, so
  // they are cleared here, where GoogleTest comes in either case.
  void TearDown() override { MOXHostFaults::ClearAll(); }

  // The component made by name, as the interface pointer that the host hands out (the tie).
  MOXBaseUnknown_var Make(MOXResult* oResult = nullptr) {
    void* raw = nullptr;
    const MOXResult rc = MOXInstantiateComponent(GetParam().component, *GetParam().interfaceId, &raw);
    if (oResult) *oResult = rc;
    // Adopt takes over the reference that creation handed out and adds none. An extra one would
    // keep the object alive and break the live object counts checked below.
    return MOXBaseUnknown_var::Adopt(static_cast<MOXBaseUnknown*>(raw));
  }
};

// The object behind a tie: ties answer IID_MOXBaseUnknown with their implementation object.
MOXBaseUnknown_var ImplementationOf(const MOXBaseUnknown_var& iTie) {
  void* raw = nullptr;
  iTie->QueryInterface(IID_MOXBaseUnknown, &raw);
  return MOXBaseUnknown_var::Adopt(static_cast<MOXBaseUnknown*>(raw));
}

}  // namespace

TEST_P(Registration, CreatesTheComponentByNameAndWritesItsConstructorLine) {
  // Starts as a failure, so the MOX_S_OK expected below can only come from the creation call.
  MOXResult rc = MOX_E_FAIL;
  const MOXBaseUnknown_var tie = Make(&rc);
  ASSERT_TRUE(tie);
  EXPECT_MOXRC(rc, MOX_S_OK);
  EXPECT_EQ(mTrace.Lines(), GetParam().creationLines);
}

TEST_P(Registration, HandsOutATieWhoseMetaclassNamesTheInterfaceAndTheImplementation) {
  const MOXBaseUnknown_var tie = Make();
  ASSERT_TRUE(tie);
  MOXMetaClass* tieMeta = tie->GetMetaObject();
  ASSERT_NE(tieMeta, nullptr);
  EXPECT_STREQ(tieMeta->GetClassName(), GetParam().tieClass);
  EXPECT_EQ(tieMeta->GetTypeOfClass(), TIE);
  ASSERT_NE(tieMeta->GetInterfaceId(), nullptr);
  EXPECT_EQ(*tieMeta->GetInterfaceId(), *GetParam().interfaceId);
  EXPECT_STREQ(tieMeta->GetInterfaceName(), GetParam().interfaceName);
  // Compares pointers, not names: the tie must refer to the very metaclass that a lookup by id and
  // name returns.
  EXPECT_EQ(tieMeta->GetInterfaceMetaClass(),
            hlm::internal::fct_RetrieveInterfaceMetaObject(*GetParam().interfaceId, GetParam().interfaceName));

  MOXMetaClass* implementationMeta = tieMeta->GetImplementationMetaClass();
  ASSERT_NE(implementationMeta, nullptr);
  EXPECT_STREQ(implementationMeta->GetClassName(), GetParam().component);
  EXPECT_EQ(implementationMeta->GetTypeOfClass(), Implementation);
  EXPECT_EQ(implementationMeta->GetBaseMetaClass(), MOXBaseUnknown::MetaObject());
  EXPECT_STREQ(implementationMeta->GetFurtherName(), "MOXNull");
  EXPECT_STREQ(implementationMeta->GetFramework(), "KnowHowPLMPersistency");
  // The link is checked from both ends: the object behind the tie reports the same metaclass that
  // the tie's metaclass points to.
  EXPECT_EQ(ImplementationOf(tie)->GetMetaObject(), implementationMeta);
}

TEST_P(Registration, RegistersTheTieForTheImplementationClassAndTheInterface) {
  MOXMetaClass* implementationMeta = MOXMetaClass::Find(GetParam().component);
  ASSERT_NE(implementationMeta, nullptr);
  const MOXTieCreationFunction createTie =
      MOXFillDictionary::FindTieCreationFunction(implementationMeta, *GetParam().interfaceId);
  ASSERT_NE(createTie, nullptr);
  EXPECT_NE(MOXFillDictionary::FindCreationFunction(GetParam().component), nullptr);

  // The registered function makes a tie of the right class over the object it is given.
  const MOXBaseUnknown_var implementation = ImplementationOf(Make());
  const auto tie = MOXBaseUnknown_var::Adopt(createTie(implementation.get(), nullptr));
  ASSERT_TRUE(tie);
  EXPECT_STREQ(tie->GetMetaObject()->GetClassName(), GetParam().tieClass);
  // The new tie must lead back to the object passed in, not to a fresh one of the same class.
  EXPECT_TRUE(equal_to(ImplementationOf(tie).get(), implementation.get()));
}

TEST_P(Registration, AnswersIsAAndIsAKindOfFromTheImplementationMetaclass) {
  const MOXBaseUnknown_var implementation = ImplementationOf(Make());
  ASSERT_TRUE(implementation);
  EXPECT_STREQ(implementation->IsA(), GetParam().component);
  EXPECT_NE(implementation->IsAKindOf(GetParam().component), 0);
  EXPECT_NE(implementation->IsAKindOf("MOXBaseUnknown"), 0);
  // The object was reached through a tie, yet the tie class is no part of its ancestry; only its
  // own class and MOXBaseUnknown are.
  EXPECT_EQ(implementation->IsAKindOf(GetParam().tieClass), 0);
  EXPECT_EQ(implementation->IsAKindOf("MOXUnrelatedClass"), 0);
}

TEST_P(Registration, DestroysTheTieAndTheObjectWhenTheLastReferenceGoes) {
  // The count covers other live objects too, so the test compares with this starting value rather
  // than with zero.
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  {
    MOXBaseUnknown_var tie = Make();
    ASSERT_TRUE(tie);
    MOXBaseUnknown_var copy = tie;
    void* again = nullptr;
    ASSERT_MOXRC(tie->QueryInterface(*GetParam().interfaceId, &again), MOX_S_OK);
    const auto sameInterface = MOXBaseUnknown_var::Adopt(static_cast<MOXBaseUnknown*>(again));
    EXPECT_TRUE(equal_to(sameInterface.get(), tie.get()));
    // From here the implementation handle and sameInterface hold references as well. Dropping tie
    // and copy must therefore destroy nothing that these two still need; the count returns to its
    // start only when the block ends.
    MOXBaseUnknown_var implementation = ImplementationOf(tie);
    tie = nullptr;
    copy = nullptr;
    EXPECT_GT(MOXBaseUnknown::LiveObjectCount(), before);
  }
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST_P(Registration, GivesNothingAndWritesNothingWhenTheObjectCannotBeAllocated) {
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  // Set directly before the creation, so that the one failing allocation falls inside it.
  MOXHostFaults::FailNextAllocations(1);
  // Starts as a success, so the failure checked below must have been written by the call.
  MOXResult rc = MOX_S_OK;
  EXPECT_FALSE(Make(&rc));
  EXPECT_TRUE(MOXFailed(rc));
  // The constructor writes a trace line, so an empty trace shows that it never ran.
  EXPECT_TRUE(mTrace.Lines().empty());
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST_P(Registration, ReleasesTheObjectWhenItsTieCannotBeAllocated) {
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  MOXMetaClass* implementationMeta = MOXMetaClass::Find(GetParam().component);
  ASSERT_NE(implementationMeta, nullptr);
  const MOXTieCreationFunction createTie =
      MOXFillDictionary::FindTieCreationFunction(implementationMeta, *GetParam().interfaceId);
  ASSERT_NE(createTie, nullptr);
  {
    // Made before the fault is set, so the implementation exists and the single failure hits the
    // tie instead.
    const MOXBaseUnknown_var implementation = ImplementationOf(Make());
    ASSERT_TRUE(implementation);
    MOXHostFaults::FailNextAllocations(1);
    EXPECT_EQ(createTie(implementation.get(), nullptr), nullptr);
  }
  // A reference kept by the failed tie creation would hold the implementation alive beyond the
  // block, and the count would stay above its start.
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(BothComponents, Registration, ::testing::ValuesIn(kComponents),
                         [](const auto& iInfo) { return std::string(iInfo.param.component); });

TEST(RegistrationOfServices, WritesTheDestructorLineWhenTheLastReferenceGoes) {
  ASSERT_TRUE(MOXLoadPlugin());
  // This test has no fixture to capture the trace, so it opens its own, before the creation whose
  // constructor line it expects.
  MOXPluginTrace trace;
  // Nulling the temporary handle drops the only reference at once, so the destructor line is
  // written before the trace is read.
  MOXMakeServices() = nullptr;
  EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"[D] MOXDesignQualityResultServices - constructor",
                                                     "[D] MOXDesignQualityResultServices - destructor"}));
}
