// GetProfile of a result made by name, against the profiles stored in the current PLM session.
#include <string>
#include <vector>
#include "MOXHostFaults.h"
#include "MOXIQualityProfile.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture keeps two results: mResult, whose GetProfile is called, and mHeld, the object the
// caller's handle already holds before the call. As they are different objects, comparing the
// handle with mHeld afterwards tells by identity whether GetProfile replaced it.
class ResultProfile : public MOXSessionFixture {
 protected:
  void SetUp() override {
    MOXSessionFixture::SetUp();
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test calls through an
    // empty mResult.
    ASSERT_TRUE(MOXLoadPlugin());
    mResult = MOXMakeResult();
    ASSERT_TRUE(mResult);
    mHeld = MOXMakeResult();
  }
  void TearDown() override {
    // Faults are set without a fixture object, so one could outlive its test. GoogleTest runs
    // TearDown after a failed assertion too, which makes this the place to drop them.
    MOXHostFaults::ClearAll();
    MOXSessionFixture::TearDown();
  }

  // Calls GetProfile with a caller's handle that already holds an object.
  MOXResult GetProfileFor(const char* iWeakRef, MOXBaseUnknown_var& oProfile) {
    mResult->SetPLMProfileWeakRef(MOXUnicodeString(iWeakRef));
    oProfile = mHeld;
    // The setter above traces a line as well. Clearing after it leaves just what GetProfile itself
    // writes.
    mTrace.Clear();
    return mResult->GetProfile(oProfile);
  }

  MOXIDesignQualityResult_var mResult;
  MOXBaseUnknown_var mHeld;
  MOXPluginTrace mTrace;
};

struct MissingProfileCase {
  const char* name;
  const char* weakRef;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// case type.
void PrintTo(const MissingProfileCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class ResultProfileMissing : public ResultProfile, public ::testing::WithParamInterface<MissingProfileCase> {};

struct FactoryFaultCase {
  const char* name;
  MOXCreationFault fault;
};

void PrintTo(const FactoryFaultCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class ResultProfileWithoutFactory : public ResultProfile, public ::testing::WithParamInterface<FactoryFaultCase> {};

}  // namespace

TEST_F(ResultProfile, LoadsTheStoredProfileItsWeakReferenceNames) {
  MOXBaseUnknown_var profile;
  EXPECT_MOXRC(GetProfileFor("P1", profile), MOX_S_OK);
  const MOXIQualityProfile_var loaded(profile.get());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetName(), "Small profile");
  // GetProfile reads the weak reference through the traced getter, and does so once: a second read
  // would add a line.
  EXPECT_EQ(mTrace.Lines(), Lines{"[D] MOXDesignQualityResult - GetPLMProfileWeakRef P1"});
}

// Both calls go to the same mResult. A profile kept from the first call would come back as "Small
// profile" the second time.
TEST_F(ResultProfile, ResolvesTheWeakReferenceAgainOnEveryCall) {
  MOXBaseUnknown_var first, second;
  ASSERT_MOXRC(GetProfileFor("P1", first), MOX_S_OK);
  ASSERT_MOXRC(GetProfileFor("P2", second), MOX_S_OK);
  EXPECT_EQ(MOXIQualityProfile_var(second.get())->GetName(), "Other profile");
}

// No stored profile answers: the caller is told so and its handle keeps what it held.
TEST_P(ResultProfileMissing, FailsAndLeavesTheCallersHandleAlone) {
  MOXBaseUnknown_var profile;
  EXPECT_MOXRC(GetProfileFor(GetParam().weakRef, profile), MOX_E_FAIL);
  EXPECT_TRUE(equal_to(profile, mHeld));
  EXPECT_EQ(mTrace.Lines(), Lines{std::string("[D] MOXDesignQualityResult - GetPLMProfileWeakRef ") + GetParam().weakRef});
}

// The names are separate from the weak references because GoogleTest accepts neither an empty test
// name nor the hyphens of "no-such-object".
INSTANTIATE_TEST_SUITE_P(WeakReferences, ResultProfileMissing,
                         ::testing::Values(MissingProfileCase{"Empty", ""},
                                           MissingProfileCase{"UnknownId", "no-such-object"},
                                           MissingProfileCase{"IdOfAReference", "T"}),
                         [](const auto& iInfo) { return std::string(iInfo.param.name); });

// Without a factory no profile can be loaded, even for a weak reference that names one.
TEST_P(ResultProfileWithoutFactory, FailsAndLeavesTheCallersHandleAlone) {
  // The fault is set after SetUp has made both results. "P1" loads in the first test, so the
  // failure here comes from the fault.
  MOXHostFaults::SetCreationFault("MOXQualityProfileFactory", GetParam().fault);
  MOXBaseUnknown_var profile;
  EXPECT_MOXRC(GetProfileFor("P1", profile), MOX_E_FAIL);
  EXPECT_TRUE(equal_to(profile, mHeld));
  EXPECT_EQ(mTrace.Lines(), Lines{"[D] MOXDesignQualityResult - GetPLMProfileWeakRef P1"});
}

// Both faults must look the same to the caller: MOX_E_FAIL and an untouched handle, even where the
// creation reports success without giving an object.
INSTANTIATE_TEST_SUITE_P(FactoryFaults, ResultProfileWithoutFactory,
                         ::testing::Values(FactoryFaultCase{"NoObject", MOXCreationFault::NoObject},
                                           FactoryFaultCase{"NoObjectButSuccess",
                                                            MOXCreationFault::NoObjectButSuccess}),
                         [](const auto& iInfo) { return std::string(iInfo.param.name); });
