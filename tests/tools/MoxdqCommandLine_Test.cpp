// The command line as users meet it: help, usage errors (exit 2) and input that is refused before
// anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MOXDqProcess.h"
#include "MOXCaseName.h"

namespace {

// One refused command line: `why` also becomes the test's name, so two cases must still differ
// once MOXDqCaseName has put '_' for each character that is no letter or digit; `saying` is a
// piece of text standard error has to contain.
struct UsageCase {
  const char* why;
  std::vector<std::string> arguments;
  const char* saying;
};
MOX_PRINTS_CASE_AS(UsageCase, iCase.why)

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Runs the program for real, so parsing, message and exit code are checked together; the input is
// left empty and no terminal is asked for.
TEST_P(UsageErrors, ExitWithTwoAndSayWhatIsWrong) {
  const MOXDqRun run = MOXDqProcess(GetParam().arguments).Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().saying), std::string::npos) << run.err;
  // With a start position of 0, rfind can match only at the very beginning: it returns 0 when the
  // message starts with the program's name and npos otherwise, even if the name comes later.
  EXPECT_EQ(run.err.rfind("moxdq: ", 0), 0u) << run.err;
  // Standard output has to stay empty, so that a script reading it never takes an error text for a
  // result.
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// Most cases look only for the word or option at fault, while the typo cases of 'lst' pin the
// whole sentence, so rewording that message means changing them too. Port 65536 is the first value
// past the valid range, 70000 lies well beyond it.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, UsageErrors,
    ::testing::Values(
        UsageCase{"no command", {}, "no command given"},
        UsageCase{"unknown command", {"frobnicate"}, "frobnicate"},
        UsageCase{"delete without a result", {"delete"}, "RESULT"},
        UsageCase{"attach without an object", {"attach", "R"}, "OBJECT"},
        UsageCase{"weight without the object it is attached to", {"weight", "R"}, "--on"},
        UsageCase{"exact without an id", {"weight", "R", "--on", "X", "--exact"}, "--exact"},
        UsageCase{"two kinds of weight", {"weight", "R", "--on", "X", "--object", "A", "--id", "B"}, "excludes"},
        UsageCase{"unknown option", {"list", "X", "--bogus"}, "--bogus"},
        UsageCase{"port out of range", {"serve", "--port", "70000"}, "70000"},
        UsageCase{"stray argument", {"delete", "R", "S"}, "S"},
        UsageCase{"a typo of a command", {"lst", "X"}, "unknown command 'lst'; did you mean 'list'?"},
        UsageCase{"a typo after a global option", {"--url", "http://127.0.0.1:9", "delet", "R"}, "did you mean 'delete'?"},
        UsageCase{"help of an unknown command", {"help", "lst"}, "unknown command 'lst'; did you mean 'list'?"},
        UsageCase{"an address without a host", {"--url", "http://", "delete", "R"}, "names no host"},
        UsageCase{"a port above 65535", {"--url", "http://127.0.0.1:70000", "delete", "R"}, "port above 65535"},
        UsageCase{"a space in the address", {"--url", "http://127.0.0.1 :8080", "delete", "R"}, "space"},
        UsageCase{"an address that is not http", {"--url", "ftp://127.0.0.1", "delete", "R"}, "http://"},
        UsageCase{"an empty address", {"--url", "", "delete", "R"}, "--url is empty"},
        UsageCase{"an empty security context",
                  {"--url", "http://127.0.0.1:9", "--security-context", "", "delete", "R"},
                  "--security-context is empty"},
        UsageCase{"an empty session", {"--session", "", "list", "X"}, "--session is empty"},
        UsageCase{"serve with an empty host", {"serve", "--host", ""}, "--host is empty"},
        UsageCase{"ui with an empty host", {"ui", "--host", ""}, "--host is empty"},
        UsageCase{"ui open to other machines unasked", {"ui", "--host", "0.0.0.0"}, "not a loopback address"},
        UsageCase{"ui on a port out of range", {"ui", "--port", "65536"}, "65536"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return MOXDqCaseName(info.param.why); });

// Both spellings must give the same list. A new command is not picked up by itself: it has to be
// added to the names below.
TEST(MoxdqHelp, ListsEveryCommandAndExitsWithZero) {
  for (const char* asked : {"--help", "help"}) {
    const MOXDqRun run = MOXDqProcess({asked}).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* command :
         {"create", "attach", "delete", "list", "latest", "weight", "tree", "report", "diff", "history", "gate", "session",
          "serve", "ui", "demo", "help"})
      EXPECT_NE(run.out.find(command), std::string::npos) << asked << ": " << command;
  }
}

// help is a command like the others, and each command's help also shows the options every command takes.
TEST(MoxdqHelp, OfACommandShowsItsOwnAndTheGlobalOptions) {
  // The first element spells out its type because the list's element type is deduced from it; the
  // second, a bare brace list, then converts to that type.
  for (const std::vector<std::string>& line : {std::vector<std::string>{"help", "list"}, {"list", "--help"}}) {
    const MOXDqRun run = MOXDqProcess(line).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Options of list itself and options taken by every command are looked for in one output,
    // wherever they stand in it.
    for (const char* option : {"--reference", "--profile", "--session", "--url", "--security-context", "--json"})
      EXPECT_NE(run.out.find(option), std::string::npos) << option << " in\n" << run.out;
  }
}

// Pins the attribute name and the option a user needs to name an object; the wording around them
// is free to change.
TEST(MoxdqHelp, OfACommandSaysHowObjectsAreNamed) {
  const MOXDqRun run = MOXDqProcess({"list", "--help"}).Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("PLM_ExternalID"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--reference"), std::string::npos) << run.out;
}

// `why` names the test and `context` is the value handed over, which must not come back in the
// output.
struct ContextCase {
  const char* why;
  std::string context;
};
MOX_PRINTS_CASE_AS(ContextCase, iCase.why)

class MalformedSecurityContext : public ::testing::TestWithParam<ContextCase> {};

// The context is checked before any server is reached, and never echoed: it may hold what a user
// would not want in a log.
TEST_P(MalformedSecurityContext, IsRefusedWithoutRepeatingIt) {
  // The address is well formed and the command complete, so the context is the only thing left to
  // refuse.
  const MOXDqRun run = MOXDqProcess({"delete", "R", "--url", "http://127.0.0.1:9", "--security-context",
                                     GetParam().context})
                           .Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  // The message has to show the expected shape instead of the value that was given.
  EXPECT_NE(run.err.find("role.organization.space"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(GetParam().context), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("cannot reach"), std::string::npos) << run.err;
}

// A valid context has three parts, none empty, divided by dots. "SecretRole..Space" has both dots
// but nothing between them. The line-break case has three filled parts, so only the '\n' can get
// it refused; sent on in an HTTP header, it would begin a new header line.
INSTANTIATE_TEST_SUITE_P(Moxdq, MalformedSecurityContext,
                         ::testing::Values(ContextCase{"no dot", "SecretRoleOnly"},
                                           ContextCase{"one dot", "SecretRole.Org"},
                                           ContextCase{"empty space", "SecretRole.Org."},
                                           ContextCase{"empty organization", "SecretRole..Space"},
                                           ContextCase{"line break", "SecretRole.Org\nX-Injected: 1.Space"}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return MOXDqCaseName(info.param.why); });

TEST(MalformedSecurityContextFromTheEnvironment, IsRefusedLikeTheOption) {
  // The constructor clears this variable, so the value has to be set afterwards, as the chained
  // Set does.
  const MOXDqRun run = MOXDqProcess({"delete", "R", "--url", "http://127.0.0.1:9"})
                           .Set("MOXDQ_SECURITY_CONTEXT", "SecretRoleOnly")
                           .Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  // The message names the variable, so that a user who typed no such option knows where the bad
  // value comes from.
  EXPECT_NE(run.err.find("MOXDQ_SECURITY_CONTEXT"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("SecretRoleOnly"), std::string::npos) << run.err;
}

// The standalone server tells a wrong option like moxdq does: named, in one line, exit 2.
TEST(AuthoringServerCommandLine, NamesAnUnknownOptionAndExitsWithTwo) {
  // The second argument of MOXDqProcess picks the other program; the captured output and the
  // cleared environment stay the same as for moxdq.
  for (const std::vector<std::string>& line : {std::vector<std::string>{"--bogus"}, {"--port", "99999"}}) {
    const MOXDqRun run = MOXDqProcess(line, "moxdq-authoring-server").Run();
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err.rfind("moxdq-authoring-server: ", 0), 0u) << run.err;
    // front() is the option and not its value: for {"--port", "99999"} the message must contain
    // "--port".
    EXPECT_NE(run.err.find(line.front()), std::string::npos) << run.err;
    // Exactly one '\n' means one finished line: a usage text printed after the error would raise
    // the count, and a message without its line end would give 0.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
