/*
 * Checks two kinds of host setting: named arguments, which the program sets or the environment
 * supplies, and the security parameters, set one by one or taken from a role.organization.space
 * text. Both are kept for the whole process, so the fixtures clear them after each test. Small
 * helpers read the settings back as std::string values, which lets a test compare a whole outcome
 * at once.
 */
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXTestSupport.h"
#include "MOXCaseName.h"

namespace {

struct ArgumentLookup {
  // Starts at a value that is neither 0 nor 1, so a lookup that never sets the flag is noticed.
  int found = -1;
  std::string value;
  MOXResult code = MOX_S_OK;
};

ArgumentLookup Lookup(const char* iName, const char* iStartValue = "untouched") {
  ArgumentLookup lookup;
  // The string holds the start value before the lookup, which is how a test can tell "left alone"
  // from "set to empty".
  MOXSysTSUnicodeString value(iStartValue);
  lookup.code = HLMSysTSGetArg(iName, lookup.found, value);
  lookup.value = value.ConvertToChar();
  return lookup;
}

class HostArguments : public ::testing::Test {
 protected:
  void TearDown() override {
    HLMSysTSClearAllArgs();
    // Only this one variable is removed here. A test that puts other names into the environment
    // has to unset them itself.
    unsetenv("MOX_TEST_ARGUMENT");
  }
};

}  // namespace

TEST_F(HostArguments, GivesWhatTheProgramSetBeforeTheEnvironment) {
  setenv("MOX_TEST_ARGUMENT", "from the environment", 1);
  EXPECT_EQ(Lookup("MOX_TEST_ARGUMENT").value, "from the environment");
  ASSERT_MOXRC(HLMSysTSSetArg("MOX_TEST_ARGUMENT", "from the program"), MOX_S_OK);
  EXPECT_EQ(Lookup("MOX_TEST_ARGUMENT").value, "from the program");
  // Clearing the program's setting uncovers the environment's value again, which was hidden and
  // not replaced.
  HLMSysTSClearArg("MOX_TEST_ARGUMENT");
  EXPECT_EQ(Lookup("MOX_TEST_ARGUMENT").value, "from the environment");
}

TEST_F(HostArguments, LeavesTheTextAloneWhenSetNowhere) {
  const ArgumentLookup lookup = Lookup("MOX_TEST_ARGUMENT");
  EXPECT_EQ(lookup.found, 0);
  EXPECT_EQ(lookup.value, "untouched");
  // Finding nothing is told by MOX_S_FALSE together with found at 0.
  EXPECT_MOXRC(lookup.code, MOX_S_FALSE);
}

TEST_F(HostArguments, KeepsAnEmptyValueAsSet) {
  setenv("MOX_TEST_ARGUMENT", "from the environment", 1);
  // Being set is what counts, not having text: the empty setting still hides the environment's
  // value.
  HLMSysTSSetArg("MOX_TEST_ARGUMENT", "");
  const ArgumentLookup lookup = Lookup("MOX_TEST_ARGUMENT");
  EXPECT_EQ(lookup.found, 1);
  EXPECT_EQ(lookup.value, "");
}

// Several names read at once agree with each read alone: the program's setting before the
// environment, an empty setting kept, the first of a name twice, and no entry taken for a name it
// only begins with or that only begins it.
TEST_F(HostArguments, GivesSeveralAtOnceAsEachAlone) {
  setenv("MOX_TEST_ARGUMENT", "from the environment", 1);
  setenv("MOX_TEST_ARGUMENT_LONGER", "longer", 1);
  setenv("MOX_TEST_ARGUMENT_EMPTY", "", 1);
  setenv("MOX_TEST_ARGUMENT_SET", "hidden", 1);
  HLMSysTSSetArg("MOX_TEST_ARGUMENT_SET", "from the program");
  HLMSysTSSetArg("MOX_TEST_ARGUMENT_BLANK", "");
  // The names overlap on purpose: MOX_TEST_ARGUMENT begins all the others but the empty one, and
  // MOX_TEST_ARGUMENT_LONG, set nowhere, begins MOX_TEST_ARGUMENT_LONGER, which is set. A
  // comparison that stopped at the shorter length would give slot 6 the value "longer".
  const char* const names[] = {"MOX_TEST_ARGUMENT",       "MOX_TEST_ARGUMENT_LONGER", "MOX_TEST_ARGUMENT_EMPTY",
                               "MOX_TEST_ARGUMENT_SET",   "MOX_TEST_ARGUMENT_BLANK",  "MOX_TEST_ARGUMENT_NONE",
                               "MOX_TEST_ARGUMENT_LONG",  "MOX_TEST_ARGUMENT",        "MOX_TEST_ARGUMENT_LONGEST",
                               ""};
  std::optional<std::string> values[std::size(names)];
  // This slot belongs to a name set nowhere, so the call must empty it rather than leave what was
  // there.
  values[5] = "stale";
  HLMSysTSGetArgs(names, values);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const ArgumentLookup alone = Lookup(names[i]);
    EXPECT_EQ(values[i].has_value(), alone.found == 1) << names[i];
    if (values[i]) {
      EXPECT_EQ(*values[i], alone.value) << names[i];
    }
  }
  EXPECT_EQ(values[0], "from the environment");
  EXPECT_EQ(values[2], "");
  EXPECT_EQ(values[3], "from the program");
  EXPECT_FALSE(values[5]);
  EXPECT_FALSE(values[6]);
  for (const char* name : {"MOX_TEST_ARGUMENT_LONGER", "MOX_TEST_ARGUMENT_EMPTY", "MOX_TEST_ARGUMENT_SET"})
    unsetenv(name);
}

namespace {

struct SecurityTexts {
  // The role comes last here, though it comes first in a context text; the expected rows below
  // follow this order.
  std::string user, organization, space, role;
  bool operator==(const SecurityTexts&) const = default;
};

SecurityTexts CurrentSecurityTexts() {
  MOXString t1, t2, t3, t4;
  MOXAdpPublicSecurityServices::GetSecurityParameters(MOXString(""), t1, t2, t3, t4);
  return {t1.CastToCharPtr(), t2.CastToCharPtr(), t3.CastToCharPtr(), t4.CastToCharPtr()};
}

struct ContextCase {
  const char* context;
  MOXResult code;
  SecurityTexts texts;  // what the parameters hold afterwards (before: user "u", "O", "S", "R")
};
MOX_PRINTS_CASE_AS(ContextCase, "\"" + std::string(iCase.context) + "\"")

class SecurityContextSplit : public ::testing::TestWithParam<ContextCase> {
 protected:
  void TearDown() override { MOXAdpPublicSecurityServices::ClearSecurityParameters(); }
};

}  // namespace

TEST_P(SecurityContextSplit, SplitsAtTheFirstAndTheLastDot) {
  // All four are given known values first, so a refused context can be seen to change nothing, the
  // user included.
  MOXAdpPublicSecurityServices::SetSecurityParameters("u", "O", "S", "R");
  EXPECT_MOXRC(MOXAdpPublicSecurityServices::SetSecurityContext(GetParam().context, "alice"), GetParam().code);
  EXPECT_EQ(CurrentSecurityTexts(), GetParam().texts);
}

// In Designer.Org.With.Dots.Space the first dot is at index 8 and the last at 22, so the 13
// characters between them, dots included, are the organization. OnlyOne.Dot has the same dot as
// first and last and leaves no organization at all.
INSTANTIATE_TEST_SUITE_P(
    Contexts, SecurityContextSplit,
    ::testing::Values(ContextCase{"Designer.Acme.Standard", MOX_S_OK, {"alice", "Acme", "Standard", "Designer"}},
                      ContextCase{"Designer.Org.With.Dots.Space", MOX_S_OK,
                                  {"alice", "Org.With.Dots", "Space", "Designer"}},
                      // Every part must be there: a request with an empty one is refused by the server.
                      ContextCase{"..", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      ContextCase{"Designer..Space", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      ContextCase{".Acme.Space", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      ContextCase{"Designer.Acme.", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      // A line break would add a header line of its own.
                      ContextCase{"Designer.Acme\r\nX-Injected: 1.Space", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      ContextCase{"OnlyOne.Dot", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      ContextCase{"nodot", MOX_E_FAIL, {"u", "O", "S", "R"}},
                      ContextCase{"", MOX_E_FAIL, {"u", "O", "S", "R"}}));

TEST(SecurityParameters, AreEmptyUntilTheProgramSetsThem) {
  // Cleared first, since this test has no fixture and must not depend on what ran before it.
  MOXAdpPublicSecurityServices::ClearSecurityParameters();
  // The parentheses keep the macro from taking the commas between the braces as separators of its
  // own arguments.
  EXPECT_EQ(CurrentSecurityTexts(), (SecurityTexts{"", "", "", ""}));
}
