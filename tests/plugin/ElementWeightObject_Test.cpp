// Weights of a PLM object and of a result's context, over the pump session and its stored result.
#include <string>
#include <vector>
#include "MOXImplementation.h"
#include "ReportTreeFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs GetObjectWeightFromDesignQualityResult and GetContextWeightFromDesignQualityResult on a
// stored pump result and compares the return code and the summed weight. The table cases build a
// result, pick an object by its kind and, where asked, break the creation of the utilities just
// before the call. The single tests then look at the questions put to the host, at an object
// unknown to the session, and at the same weighing reached through the result's context. Together
// they fix which failures leave the caller's weight alone and which set it to zero.
enum class ObjectKind { Session, Null, NotAnInstance };

struct ObjectWeightCase {
  const char* mName;
  ObjectKind mKind;
  // Null in the rows whose kind is Null or NotAnInstance, where ObjectFor does not read it.
  const char* mId;  // for ObjectKind::Session
  // Any value but None is handed to the host just before the weighing, and both faults used here
  // must end in MOX_E_FAIL.
  MOXCreationFault mUtilitiesFault;
  MOXResult mResult;
  int mWeight;  // the caller's -7 when untouched
};

void PrintTo(const ObjectWeightCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

// Expected weights here are zero or more, so -7 still standing after a call proves that nothing
// was written, which a start value of 0 could not tell from a sum of 0.
constexpr int kUntouched = -7;

// MOX_S_FALSE is the code of every weighing that works, even one that matches nothing and gives 0.
// The failing rows expect MOX_E_FAIL together with an untouched -7, so code and weight have to be
// read as a pair.
const ObjectWeightCase kObjectWeightCases[] = {
    // A reference counts only the element whose physical id it is: PMP's own checks, 5 + 3.
    {"AReferenceCountsItsOwnElement", ObjectKind::Session, "PMP", MOXCreationFault::None, MOX_S_FALSE, 8},
    // An instance counts every element whose path runs through it: SHA.1 2, BRG.1 4, BRG.2 4.
    {"AnInstanceCountsEveryPathThroughIt", ObjectKind::Session, "SHA.1", MOXCreationFault::None, MOX_S_FALSE, 10},
    {"ALeafInstanceCountsItsElement", ObjectKind::Session, "BRG.2", MOXCreationFault::None, MOX_S_FALSE, 4},
    {"AnInstanceWithTwoEntriesCountsBoth", ObjectKind::Session, "HSG.1", MOXCreationFault::None, MOX_S_FALSE, 6},
    {"AReferenceWithoutElementWeighsNothing", ObjectKind::Session, "BRG", MOXCreationFault::None, MOX_S_FALSE, 0},
    {"AnInstanceWithoutElementWeighsNothing", ObjectKind::Session, "SFT.1", MOXCreationFault::None, MOX_S_FALSE, 0},
    {"ANullObjectFails", ObjectKind::Null, nullptr, MOXCreationFault::None, MOX_E_FAIL, kUntouched},
    {"AnObjectThatIsNoInstanceFails", ObjectKind::NotAnInstance, nullptr, MOXCreationFault::None, MOX_E_FAIL,
     kUntouched},
    {"MissingUtilitiesFail", ObjectKind::Session, "PMP", MOXCreationFault::NoObject, MOX_E_FAIL, kUntouched},
    {"UtilitiesCreatedAsNothingFail", ObjectKind::Session, "PMP", MOXCreationFault::NoObjectButSuccess, MOX_E_FAIL,
     kUntouched},
};

class ObjectWeights : public PumpSessionTest, public ::testing::WithParamInterface<ObjectWeightCase> {
 protected:
  MOXBaseUnknown_var ObjectFor(const ObjectWeightCase& iCase) {
    switch (iCase.mKind) {
      case ObjectKind::Session: return MOXBaseUnknown_var(Object(iCase.mId));
      // A result object is a valid handle that is not an instance, so this kind gets past a plain
      // null check and must be refused for what it is.
      case ObjectKind::NotAnInstance: return MOXBaseUnknown_var(MOXMakeResult());
      case ObjectKind::Null: break;
    }
    return MOXBaseUnknown_var();
  }
};

TEST_P(ObjectWeights, SumTheElementsThatTheObjectMatches) {
  const ObjectWeightCase& c = GetParam();
  MOXIDesignQualityResult_var result = ResultWith(PumpContent());
  const MOXBaseUnknown_var object = ObjectFor(c);
  // An id that the session could not resolve would arrive as null and also give MOX_E_FAIL. The
  // rows with broken utilities would then pass for the wrong reason, so every kind but Null must
  // have an object here.
  ASSERT_TRUE(c.mKind == ObjectKind::Null || !!object);
  // Set after the result and the object exist, so that building them does not run under the fault.
  if (c.mUtilitiesFault != MOXCreationFault::None)
    MOXHostFaults::SetCreationFault("MOXKweQualityRulesUtilities", c.mUtilitiesFault);
  int weight = kUntouched;
  EXPECT_MOXRC(mServices->GetObjectWeightFromDesignQualityResult(result, object, weight), c.mResult);
  EXPECT_EQ(weight, c.mWeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectWeights, ::testing::ValuesIn(kObjectWeightCases),
                         [](const auto& info) { return std::string(info.param.mName); });

using ObjectWeight = PumpSessionTest;
using ContextWeights = PumpSessionTest;

// An object that the host's session does not know: it has no physical id, nor a PLM object behind it.
class ForeignObject final : public MOXImplementation<MOXIInstance> {
 public:
  // Keeps the pointer without copying the text, so the text must outlive the object; the string
  // literals passed below do.
  explicit ForeignObject(const char* iType) : mType(iType) {}
  MOXResult GetLabel(MOXUnicodeString& oLabel) override {
    oLabel = "foreign";
    return MOX_S_OK;
  }
  MOXResult GetPLMType(MOXUnicodeString& oType) override {
    oType = mType;
    return MOX_S_OK;
  }

 private:
  const char* mType;
};

// The reported type decides how the empty id is matched. The recorded calls show the order: the
// reference question first, then the physical id, and the PLM object as a last resort once the id
// came back empty. With that null as well, the weighing still succeeds with MOX_S_FALSE instead of
// failing.
TEST_F(ObjectWeight, WithoutPhysicalIdAsksForThePLMObjectThenWeighsTheEmptyId) {
  // The empty id is found in every key, so an instance takes in every element (8 + 6 + 2 + 4 + 4); a
  // reference takes the first element without "physicalid", and the pump result has none.
  const struct {
    const char* mType;
    const char* mIsReference;
    // For the instance, 8 + 6 + 2 + 4 + 4 = 24 is the whole pump content; for the reference, an
    // exact search for the empty id finds nothing and gives 0.
    int mWeight;
  } cases[] = {{"PLMCoreInstance", "false", 24}, {"PLMCoreReference", "true", 0}};
  for (const auto& c : cases) {
    MOXIDesignQualityResult_var result = ResultWith(PumpContent());
    const auto foreign = MOXBaseUnknown_var::Adopt((new ForeignObject(c.mType))->AsBase());
    int weight = kUntouched;
    // Cleared after the result and the object are made, so that the recorder holds just the calls
    // of the weighing.
    MOXKweCallRecorder::Clear();
    EXPECT_MOXRC(mServices->GetObjectWeightFromDesignQualityResult(result, foreign, weight), MOX_S_FALSE) << c.mType;
    EXPECT_EQ(weight, c.mWeight) << c.mType;
    EXPECT_EQ(MOXKweCallRecorder::Lines(),
              (Lines{std::string("IsInstanceOfType(?, PLMCoreReference) -> ") + c.mIsReference,
                     "GetPhysicalId(?) -> ", "GetPLMObject(?) -> null"}))
        << c.mType;
  }
}

// With a physical id at hand two questions are enough: the GetPLMObject call that the foreign
// object causes must not appear here.
TEST_F(ObjectWeight, AsksTheHostWhetherTheObjectIsAReferenceAndForItsPhysicalId) {
  MOXIDesignQualityResult_var result = ResultWith(PumpContent());
  int weight = 0;
  MOXKweCallRecorder::Clear();
  ASSERT_MOXRC(mServices->GetObjectWeightFromDesignQualityResult(result, MOXBaseUnknown_var(Object("SHA.1")), weight),
               MOX_S_FALSE);
  EXPECT_EQ(MOXKweCallRecorder::Lines(),
            (Lines{"IsInstanceOfType(SHA.1, PLMCoreReference) -> false", "GetPhysicalId(SHA.1) -> SHA.1"}));
}

// PMP and SHA.1 must give the same 8 and 10 as when the object is passed directly, which shows
// that the context goes through the same matching. STD matches no element, yet still returns
// MOX_S_FALSE with a written 0.
TEST_F(ContextWeights, AreTheWeightsOfTheObjectThatIsTheContext) {
  const struct {
    const char* mContext;
    int mWeight;
  } cases[] = {{"PMP", 8}, {"SHA.1", 10}, {"STD", 0}};
  for (const auto& c : cases) {
    MOXIDesignQualityResult_var result = ResultWith(PumpContent());
    result->SetContext(MOXBaseUnknown_var(Object(c.mContext)));
    int weight = kUntouched;
    EXPECT_MOXRC(mServices->GetContextWeightFromDesignQualityResult(result, weight), MOX_S_FALSE) << c.mContext;
    EXPECT_EQ(weight, c.mWeight) << c.mContext;
  }
}

// Covers an empty context and one holding a result object, the same two kinds that the object
// table refuses.
TEST_F(ContextWeights, FailWithoutTouchingTheWeightWhenTheContextIsNoInstance) {
  const MOXBaseUnknown_var contexts[] = {MOXBaseUnknown_var(), MOXBaseUnknown_var(MOXMakeResult())};
  for (const MOXBaseUnknown_var& context : contexts) {
    MOXIDesignQualityResult_var result = ResultWith(PumpContent());
    result->SetContext(context);
    int weight = kUntouched;
    EXPECT_MOXRC(mServices->GetContextWeightFromDesignQualityResult(result, weight), MOX_E_FAIL);
    EXPECT_EQ(weight, kUntouched);
  }
}

// The exception must come before the weight is written, so the caller still holds -7. The element
// operation behaves differently: there a null result leaves 0.
TEST_F(ContextWeights, OfANullResultRaiseTheNullHandleError) {
  int weight = kUntouched;
  EXPECT_THROW(mServices->GetContextWeightFromDesignQualityResult(MOXIDesignQualityResult_var(), weight),
               MOXNullHandleError);
  EXPECT_EQ(weight, kUntouched);
}

// The context is a proper object here, so the failure comes from the result having no content set.
// By then the weight has been overwritten: 0 is expected, not the -7 left by a refused context.
TEST_F(ContextWeights, OfAContextWithoutContentFailWithZero) {
  MOXIDesignQualityResult_var result = MOXMakeResult();
  result->SetContext(MOXBaseUnknown_var(Object("PMP")));
  int weight = kUntouched;
  EXPECT_MOXRC(mServices->GetContextWeightFromDesignQualityResult(result, weight), MOX_E_FAIL);
  EXPECT_EQ(weight, 0);
}

}  // namespace
