/*
 * Checks the metaclasses that describe implementations, interfaces and ties: their fields, their
 * ids, the lookup by name and the walk up the base classes. They are recorded by name for the
 * whole process, so the implementations made here have names used by one test each, which keeps
 * the creation counts exact. Reusing such a name elsewhere in the same program would change those
 * counts and what Find returns.
 */
#include <string>
#include <vector>
#include "ComponentModelTestComponents.h"
#include "MOXTestSupport.h"

namespace {

using hlm::internal::fct_RetrieveInterfaceMetaObject;
using hlm::internal::fct_RetrieveMetaObject;
using hlm::internal::MetaObjectCreationCount;
using hlm::internal::Tie_InitMetaObject;

TEST(MetaClass, RecordsItsFieldsAndCopiesTheNames) {
  std::string name = "MOXTestFields";
  std::string further = "MOXNull";
  std::string framework = "HostTests";
  MOXMetaClass* meta = fct_RetrieveMetaObject(name.c_str(), Implementation, MOXBaseUnknown::MetaObject(),
                                              further.c_str(), framework.c_str(), 48);
  // The buffers are overwritten at the same length after the call. A metaclass that had kept the
  // pointers would now show rows of x instead of its names.
  name.assign(name.size(), 'x');
  further.assign(further.size(), 'x');
  framework.assign(framework.size(), 'x');
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetClassName(), "MOXTestFields");
  EXPECT_STREQ(meta->GetFurtherName(), "MOXNull");
  EXPECT_STREQ(meta->GetFramework(), "HostTests");
  EXPECT_EQ(meta->GetTypeOfClass(), Implementation);
  EXPECT_EQ(meta->GetBaseMetaClass(), MOXBaseUnknown::MetaObject());
  EXPECT_EQ(meta->GetInstanceSize(), 48u);
  // Only metaclasses made for an interface or a tie carry an interface id.
  EXPECT_EQ(meta->GetInterfaceId(), nullptr);
  EXPECT_EQ(MOXMetaClass::Find("MOXTestFields"), meta);
  EXPECT_EQ(MOXMetaClass::Find("MOXTestNeverMade"), nullptr);
  EXPECT_EQ(MOXMetaClass::Find(nullptr), nullptr);
  EXPECT_EQ(MetaObjectCreationCount("MOXTestFields"), 1);
  EXPECT_EQ(MetaObjectCreationCount("MOXTestNeverMade"), 0);
}

TEST(MetaClass, ClassIdsFollowFromTheName) {
  MOXMetaClass* first = fct_RetrieveMetaObject("MOXTestIdA", Implementation, nullptr, "", "", 0);
  MOXMetaClass* again = fct_RetrieveMetaObject("MOXTestIdA", Implementation, nullptr, "", "", 0);
  MOXMetaClass* other = fct_RetrieveMetaObject("MOXTestIdB", Implementation, nullptr, "", "", 0);
  EXPECT_TRUE(first->GetClassId() == again->GetClassId());
  EXPECT_FALSE(first->GetClassId() == other->GetClassId());
  EXPECT_FALSE(first->GetClassId() == MOXClassId{});
  // Each call makes another metaclass, even for a name already known. This is why a class keeps
  // its own in a slot filled on first use rather than calling this function every time.
  EXPECT_EQ(MetaObjectCreationCount("MOXTestIdA"), 2);
  // The first one made keeps the name.
  EXPECT_EQ(MOXMetaClass::Find("MOXTestIdA"), first);
}

TEST(MetaClass, IsAKindOfWalksTheBaseClasses) {
  MOXMetaClass* middle = fct_RetrieveMetaObject("MOXTestMiddle", Implementation, MOXBaseUnknown::MetaObject(), "", "", 0);
  // The result is not kept, because the cases below reach the leaf through its name alone.
  fct_RetrieveMetaObject("MOXTestLeaf", Implementation, middle, "", "", 0);
  struct Case {
    const char* className;
    const char* kindName;
    int expected;
  };
  // The walk goes upward only, so the middle class is no kind of its leaf. MOXTestLea is the
  // leaf's name less one letter and must not match, which rules out comparing beginnings. A name
  // never made and a null on either side give 0.
  const Case cases[] = {
      {"MOXTestLeaf", "MOXTestLeaf", 1},       {"MOXTestLeaf", "MOXTestMiddle", 1},
      {"MOXTestLeaf", "MOXBaseUnknown", 1},    {"MOXTestMiddle", "MOXTestLeaf", 0},
      {"MOXBaseUnknown", "MOXTestMiddle", 0},  {"MOXTestLeaf", "MOXTestLea", 0},
      {"MOXTestNeverMade", "MOXBaseUnknown", 0}, {nullptr, "MOXBaseUnknown", 0},
      {"MOXTestLeaf", nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MOXMetaClass::IsAKindOf(c.className, c.kindName), c.expected)
        << (c.className ? c.className : "(null)") << " / " << (c.kindName ? c.kindName : "(null)");
}

TEST(MetaClass, BaseUnknownHasOneMetaclass) {
  MOXMetaClass* meta = MOXBaseUnknown::MetaObject();
  EXPECT_EQ(MOXBaseUnknown::MetaObject(), meta);
  EXPECT_STREQ(meta->GetClassName(), "MOXBaseUnknown");
  EXPECT_EQ(MetaObjectCreationCount("MOXBaseUnknown"), 1);
}

// Unlike fct_RetrieveMetaObject, the interface variant gives back the metaclass it made before, so
// callers need no slot of their own for it.
TEST(MetaClass, InterfaceMetaclassIsMadeOncePerName) {
  MOXMetaClass* first = fct_RetrieveInterfaceMetaObject(IID_MOXITestCounter, "MOXITestCounter");
  MOXMetaClass* again = fct_RetrieveInterfaceMetaObject(IID_MOXITestCounter, "MOXITestCounter");
  MOXMetaClass* other = fct_RetrieveInterfaceMetaObject(IID_MOXITestMissing, "MOXITestMissing");
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  ASSERT_NE(first->GetInterfaceId(), nullptr);
  EXPECT_TRUE(*first->GetInterfaceId() == IID_MOXITestCounter);
  EXPECT_EQ(first->GetTypeOfClass(), Interface);
  // No base was passed in, yet the walk from an interface still ends at MOXBaseUnknown.
  EXPECT_EQ(first->IsAKindOf("MOXBaseUnknown"), 1);
}

TEST(MetaClass, TieMetaclassCarriesTheInterfaceAndTheImplementation) {
  MOXMetaClass* interfaceMeta = fct_RetrieveInterfaceMetaObject(IID_MOXITestMissing, "MOXITestMissing");
  // The tie's metaclass is made directly, with no tie class behind it. Its name is put together
  // from TIE, the interface's name and the implementation's name. The count of 1 below holds as
  // long as nothing else in the program makes a metaclass for this pair.
  MOXMetaClass* tie = Tie_InitMetaObject(IID_MOXITestMissing, "MOXITestMissing", interfaceMeta,
                                         MOXTestCounter::MetaObject(), TIE);
  EXPECT_STREQ(tie->GetClassName(), "TIEMOXITestMissingMOXTestCounter");
  EXPECT_EQ(tie->GetTypeOfClass(), TIE);
  ASSERT_NE(tie->GetInterfaceId(), nullptr);
  EXPECT_TRUE(*tie->GetInterfaceId() == IID_MOXITestMissing);
  EXPECT_STREQ(tie->GetInterfaceName(), "MOXITestMissing");
  EXPECT_EQ(tie->GetInterfaceMetaClass(), interfaceMeta);
  EXPECT_EQ(tie->GetImplementationMetaClass(), MOXTestCounter::MetaObject());
  // The walk from a tie leads to its interface, so a tie counts as a kind of the interface it
  // offers.
  EXPECT_EQ(tie->IsAKindOf("MOXITestMissing"), 1);
  EXPECT_EQ(MOXMetaClass::Find("TIEMOXITestMissingMOXTestCounter"), tie);
  EXPECT_EQ(MetaObjectCreationCount("TIEMOXITestMissingMOXTestCounter"), 1);
}

}  // namespace
