/*
 * Checks lookups, type tests, physical ids and attribute reads on the objects of the fixture's
 * session. Tests name an object by physical id through the fixture's Object helper, pass it to the
 * component or to the attribute service, and compare the handle, flag or text that comes back. The
 * last two tests read the calls back from the call recorder, which must hold no other lines at
 * that point.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "MOXCkeObjectAttrReadServices.h"
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXKweCallRecorder.h"
#include "KnowledgeQualityRulesUtilitiesFixture.h"
#include "MOXTestSupport.h"

namespace {

// One FindInstance call and its outcome. A hit repeats mId in mFound, so the column tells hit from
// miss and names the object to compare with.
struct Lookup {
  const char* mId;
  const char* mParent;  // null: no parent
  const char* mFound;   // null: nothing found
};

// The same id hits or misses depending on the parent: I2 is found under I1 and R1 but not under T.
// R1 is found without a parent although I1 instantiates it, so such a lookup is not limited to
// top-level references.
const Lookup kLookups[] = {
    {"T", nullptr, "T"},      // a top-level reference
    {"T2", nullptr, "T2"},    // another one
    {"R1", nullptr, "R1"},    // a sub-assembly checked on its own
    {"I1", nullptr, nullptr}, // instances are found under their parent only
    {"nothing", nullptr, nullptr},
    {"", nullptr, nullptr},
    {"I1", "T", "I1"},        // under a reference: its instances
    {"I4", "T", "I4"},
    {"I2", "I1", "I2"},       // under an instance: the instances of its reference
    {"I2", "R1", "I2"},
    {"I2", "T", nullptr},     // grandchildren are not children
    {"T", "T", nullptr},
    {"J1", "I1", nullptr},    // a child of another parent
    {"I3", "I2", nullptr},    // a part has no children
};

TEST_F(KnowledgeQualityRulesUtilities, FindsReferencesAloneAndInstancesUnderTheirParent) {
  for (const Lookup& lookup : kLookups) {
    // A null parent is replaced by a word first, because appending a null character pointer to a
    // std::string is undefined.
    SCOPED_TRACE(std::string(lookup.mId) + " under " + (lookup.mParent ? lookup.mParent : "nothing"));
    MOXIInstance_var found;
    const MOXIInstance_var parent = lookup.mParent ? Object(lookup.mParent) : MOXIInstance_var();
    mUtilities->FindInstance(lookup.mId, parent, found);
    if (!lookup.mFound) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_TRUE(equal_to(found, Object(lookup.mFound)));
  }
}

TEST_F(KnowledgeQualityRulesUtilities, LeavesTheOutHandleEmptyOnAMiss) {
  // Starts with a filled handle, so the miss has to clear it. With an empty one the check would
  // pass even if FindInstance left its argument alone.
  MOXIInstance_var found = Object("T");
  mUtilities->FindInstance("I2", Object("T"), found);
  EXPECT_FALSE(found);
}

TEST_F(KnowledgeQualityRulesUtilities, FindsNothingWithoutACurrentSession) {
  // The current session is cleared before the second component is made, while mUtilities was made
  // in SetUp. Making a component without a session still succeeds; its lookups then find nothing.
  MOXPLMSession::SetCurrent(nullptr);
  MOXIKweQualityRulesUtilities_var utilities;
  ASSERT_MOXRC(MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities), MOX_S_OK);
  MOXIInstance_var found;
  utilities->FindInstance("T", MOXIInstance_var(), found);
  EXPECT_FALSE(found);
  // A component keeps the session that was current when it was made.
  mUtilities->FindInstance("T", MOXIInstance_var(), found);
  EXPECT_TRUE(found);
}

TEST_F(KnowledgeQualityRulesUtilities, GivesPhysicalIdsAndTypes) {
  struct Case {
    const char* mId;
    bool mIsReference;
  };
  for (const Case& c : {Case{"T", true}, Case{"R2", true}, Case{"I1", false}, Case{"J1", false}}) {
    SCOPED_TRACE(c.mId);
    const MOXIInstance_var object = Object(c.mId);
    EXPECT_EQ(PhysicalId(object), c.mId);
    // Preset to the opposite of the expected answer, so a call that leaves the flag untouched
    // fails: for T it starts false and must become true.
    bool isReference = !c.mIsReference;
    mUtilities->IsInstanceOfType(object, "PLMCoreReference", isReference);
    EXPECT_EQ(isReference, c.mIsReference);
    bool isInstance = c.mIsReference;
    mUtilities->IsInstanceOfType(object, "PLMCoreInstance", isInstance);
    EXPECT_EQ(isInstance, !c.mIsReference);
  }
  // A null object is of no type and has an empty physical id; the flag starts true to show that it
  // is written.
  bool flag = true;
  mUtilities->IsInstanceOfType(MOXIInstance_var(), "PLMCoreReference", flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(PhysicalId(MOXIInstance_var()), "");
}

// I1 instantiates R1 and gives R1, while T is a reference and gives itself. I2 and J1 both lead to
// R2, since several instances can share one reference.
TEST_F(KnowledgeQualityRulesUtilities, GivesTheReferenceBehindAnInstanceAndAReferenceItself) {
  const struct {
    const char* mObject;
    const char* mBehind;
  } cases[] = {{"I1", "R1"}, {"I2", "R2"}, {"J1", "R2"}, {"T", "T"}, {"R2", "R2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mObject);
    MOXBaseUnknown_var behind;
    mUtilities->GetPLMObject(Object(c.mObject), behind);
    const MOXIInstance_var asInstance(behind);
    ASSERT_TRUE(asInstance) << "the caller casts it to MOXIInstance";
    EXPECT_EQ(PhysicalId(asInstance), c.mBehind);
  }
  MOXBaseUnknown_var behind;
  mUtilities->GetPLMObject(MOXIInstance_var(), behind);
  EXPECT_FALSE(behind);
}

// A read fails when the object lacks the attribute, as R3 lacks a revision, and when the name
// differs in case: T has "revision" but not "Revision". An empty name and a null object fail in
// the same way.
TEST_F(KnowledgeQualityRulesUtilities, ReadsAttributesAndFailsOnMissingOnes) {
  const struct {
    const char* mObject;
    const char* mAttribute;
    const char* mValue;  // null: not read
  } cases[] = {
      {"T", "revision", "A"},           {"R1", "revision", "B"},      {"I1", "PLM_ExternalID", "Sub.1"},
      {"R3", "PLM_ExternalID", "Bare"}, {"R3", "revision", nullptr},  {"I4", "PLM_ExternalID", nullptr},
      {"T", "Revision", nullptr},       {"T", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mObject) + "." + c.mAttribute);
    const MOXICkeObject_var object(Object(c.mObject));
    ASSERT_TRUE(object) << "session objects offer MOXICkeObject";
    // Declared anew for each case, so a value read earlier cannot hide a failed read that should
    // leave the handle empty.
    MOXIValue_var value;
    const MOXResult rc = MOXCkeObjectAttrReadServices::GetValue(object, c.mAttribute, value);
    if (!c.mValue) {
      EXPECT_MOXRC(rc, MOX_E_FAIL);
      EXPECT_FALSE(value);
      continue;
    }
    EXPECT_MOXRC(rc, MOX_S_OK);
    ASSERT_TRUE(value);
    MOXUnicodeString text;
    value->GetAsString(text);
    EXPECT_EQ(text, c.mValue);
  }
  MOXIValue_var value;
  EXPECT_MOXRC(MOXCkeObjectAttrReadServices::GetValue(MOXICkeObject_var(), "revision", value), MOX_E_FAIL);
}

// I2 has the external id Part.1 and shows it; I4 has none and falls back to its physical id. The
// second call reuses the same string, so the label must replace the old text.
TEST_F(KnowledgeQualityRulesUtilities, LabelsObjectsByExternalIdOrPhysicalId) {
  MOXUnicodeString label;
  Object("I2")->GetLabel(label);
  EXPECT_EQ(label, "Part.1");
  Object("I4")->GetLabel(label);
  EXPECT_EQ(label, "I4");
}

TEST_F(KnowledgeQualityRulesUtilities, RecordsEachCallAsALine) {
  MOXIInstance_var found;
  mUtilities->FindInstance("I1", Object("T"), found);
  mUtilities->FindInstance("I9", MOXIInstance_var(), found);
  bool flag = false;
  mUtilities->IsInstanceOfType(Object("T"), "PLMCoreReference", flag);
  MOXUnicodeString id;
  mUtilities->GetPhysicalId(Object("I2"), id);
  MOXBaseUnknown_var behind;
  mUtilities->GetPLMObject(Object("I2"), behind);
  MOXIValue_var value;
  MOXCkeObjectAttrReadServices::GetValue(MOXICkeObject_var(Object("R3")), "revision", value);
  // Lines come in call order, with objects written as physical ids and an empty handle as null.
  // Misses and failed reads are recorded too, and the Object calls made for the arguments leave no
  // lines.
  EXPECT_EQ(MOXKweCallRecorder::Lines(), (std::vector<std::string>{
                                             "FindInstance(I1, T) -> I1",
                                             "FindInstance(I9, null) -> null",
                                             "IsInstanceOfType(T, PLMCoreReference) -> true",
                                             "GetPhysicalId(I2) -> I2",
                                             "GetPLMObject(I2) -> R2",
                                             "GetValue(R3, revision) -> failed",
                                         }));
}

TEST_F(KnowledgeQualityRulesUtilities, RecordsNothingWhenTheRecorderIsOff) {
  // The switch is static, so it also applies to the component already made in SetUp.
  MOXKweCallRecorder::SetEnabled(false);
  MOXIInstance_var found;
  mUtilities->FindInstance("T", MOXIInstance_var(), found);
  EXPECT_TRUE(MOXKweCallRecorder::Lines().empty());
}

}  // namespace
