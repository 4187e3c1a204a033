// moxdq as a newcomer meets it: settings that are malformed or empty are refused before anything is
// sent, failures under --json are JSON, messages say what is there instead of what is not, and a
// terminal is never left waiting without a word.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MOXCaseName.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqServerTest.h"
#include "MOXTestHttpServer.h"
#include "MOXTestPrintAnswer.h"

namespace {

// These names must stay as the example session spells them, because the tests look them up there
// and expect them in messages.
constexpr const char* kGearbox = "GBX-1000 Gearbox";
constexpr const char* kRelease = "Mechanical design release";
constexpr const char* kDrawing = "Drawing readiness";

// Counts newlines, so text without a final one counts one less: "a" gives 0 and "a\n" gives 1. A
// check for one line therefore also demands that the message ends its line. The cast avoids
// comparing the signed result of std::count with unsigned numbers.
std::size_t Lines(const std::string& iText) { return static_cast<std::size_t>(std::count(iText.begin(), iText.end(), '\n')); }

// moxdq with the example session, in front of a server that only records what reaches it.
class MoxdqFrontDoor : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests need not check for the
  // file again.
  void SetUp() override {
    if (!std::filesystem::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }
  // "{url}" in an argument stands for the recorder's address.
  MOXDqProcess Moxdq(std::vector<std::string> iArguments) const {
    // The arguments are a copy, so the parameter tables stay unchanged. They need the placeholder
    // because they are built before a test's recorder exists and has an address. The first
    // placeholder in an argument is replaced, 5 characters long, and what follows stays:
    // "{url}/?x=1" keeps its query.
    for (std::string& argument : iArguments)
      if (const std::size_t at = argument.find("{url}"); at != std::string::npos)
        argument.replace(at, 5, recorder.BaseURL());
    // The session option goes in front of everything, so it stands before the command whatever
    // global options a case adds.
    iArguments.insert(iArguments.begin(), {"--session", MOXDqExamples::Session().string()});
    return MOXDqProcess(std::move(iArguments));
  }
  // A member of the fixture, so every test has a new server whose list of requests starts empty.
  MOXTestHttpServer recorder;
};

// One bad setting, given either in the arguments or in the environment. An empty value is a case
// of its own: the variable is then set but holds nothing, which differs from a null variable,
// where nothing is set.
struct SettingCase {
  const char* why;
  std::vector<std::string> arguments;
  const char* variable;  // set in the environment, or null
  const char* value;
  // A part of the expected message. Some rows give the whole reason, others just the name of the
  // setting that must be mentioned.
  const char* saying;
};
MOX_PRINTS_CASE_AS(SettingCase, iCase.why)

class MoxdqMalformedSetting : public MoxdqFrontDoor, public ::testing::WithParamInterface<SettingCase> {};

// The rows with --url aim a complete delete at the recorder, so if the bad setting were let
// through, a request would arrive and the last check would fail. Exit code 2 sets these refusals
// apart from calls that were made and failed, which end with 1.
TEST_P(MoxdqMalformedSetting, IsRefusedWithExitTwoInOneLineAndNothingIsSent) {
  MOXDqProcess process = Moxdq(GetParam().arguments);
  if (GetParam().variable) process.Set(GetParam().variable, GetParam().value);
  const MOXDqRun run = process.Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().saying), std::string::npos) << run.err;
  EXPECT_EQ(Lines(run.err), 1u) << run.err;
  EXPECT_TRUE(recorder.Requests().empty()) << "nothing may reach the server";
}

// The last row leaves out --url so that the address has to come from the Url variable. The test
// names are made from the first text of each row, and GoogleTest needs them to be unique within
// the suite, so a new row needs a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqMalformedSetting,
    ::testing::Values(
        SettingCase{"a timeout that is no number", {"--url", "{url}", "delete", "R"}, "HttpTimeoutMs", "abc",
                    "HttpTimeoutMs must be a positive whole number, not \"abc\""},
        SettingCase{"an empty connect timeout", {"--url", "{url}", "delete", "R"}, "HttpConnectTimeoutMs", "",
                    "HttpConnectTimeoutMs must be a positive whole number"},
        SettingCase{"a negative answer limit", {"--url", "{url}", "delete", "R"}, "HttpMaxAnswerBytes", "-5",
                    "HttpMaxAnswerBytes"},
        SettingCase{"an idle period that is no number", {"--url", "{url}", "delete", "R"}, "LargeBuffersIdleMs", "soon",
                    "LargeBuffersIdleMs must be a whole number of milliseconds, not \"soon\""},
        SettingCase{"a negative idle period", {"--url", "{url}", "delete", "R"}, "LargeBuffersIdleMs", "-1",
                    "LargeBuffersIdleMs"},
        SettingCase{"an empty context in the environment", {"--url", "{url}", "delete", "R"}, "MOXDQ_SECURITY_CONTEXT",
                    "", "MOXDQ_SECURITY_CONTEXT is empty"},
        SettingCase{"an empty context option", {"--url", "{url}", "--security-context", "", "delete", "R"}, nullptr,
                    nullptr, "--security-context is empty"},
        SettingCase{"the full service address", {"--url", "{url}/kpi/designquality/authoring", "delete", "R"}, nullptr,
                    nullptr, "which moxdq appends"},
        SettingCase{"an address with a query", {"--url", "{url}/?x=1", "delete", "R"}, nullptr, nullptr, "query"},
        SettingCase{"an empty Url variable", {"delete", "R"}, "Url", "", "Url is empty"}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return MOXDqCaseName(info.param.why); });

// A script that asked for --json gets its failure as JSON too, whatever failed.
TEST_F(MoxdqFrontDoor, FailuresUnderJsonAreOneJsonObjectOnStderr) {
  // Only the last case gets as far as this answer; the other two fail on the command or the object
  // name before a request is due.
  recorder.SetAnswer(404, "{\"error\": \"no such result\"}");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* saying;
    bool hasResult;
  };
  // --json stands before the command, after its arguments, and between two global options. The
  // first case matters most: the option has to be honoured even though the command line itself is
  // refused.
  for (const Case& c : {Case{{"--json", "lst", "X"}, 2, "did you mean 'list'?", false},
                        Case{{"list", "No such part", "--json"}, 2, "has no object", false},
                        Case{{"--url", "{url}", "--json", "delete", "R"}, 1, "no such result", true}}) {
    const MOXDqRun run = Moxdq(c.arguments).Run();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Standard output stays empty on failure, so a script that reads results from it does not
    // mistake the error for one.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    rapidjson::Document error;
    error.Parse(run.err.c_str());
    ASSERT_TRUE(error.IsObject()) << run.err;
    ASSERT_TRUE(error.HasMember("error") && error["error"].IsString()) << run.err;
    EXPECT_NE(std::string(error["error"].GetString()).find(c.saying), std::string::npos) << run.err;
    ASSERT_TRUE(error.HasMember("exitCode") && error["exitCode"].IsInt()) << run.err;
    EXPECT_EQ(error["exitCode"].GetInt(), c.exitCode);
    // The member is there even when it has no value, so a script can read it without first testing
    // for it. It is null when the failure arose in moxdq and a string when the service answered
    // with an error.
    ASSERT_TRUE(error.HasMember("result")) << run.err;
    if (c.hasResult) {
      ASSERT_TRUE(error["result"].IsString()) << run.err;
      EXPECT_EQ(std::string(error["result"].GetString()), "0x80040303");
    } else {
      EXPECT_TRUE(error["result"].IsNull()) << run.err;
    }
  }
}

// The session command tells what can be named, from the file alone.
TEST_F(MoxdqFrontDoor, SessionListsObjectsAndProfilesWithoutReachingTheServer) {
  // The address is given although the command has no use for it: any call it made would show up in
  // the recorder at the end.
  const MOXDqRun run = Moxdq({"--url", "{url}", "session", "--json"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document session;
  session.Parse(run.out.c_str());
  ASSERT_TRUE(session.IsObject() && session["objects"].IsArray() && session["profiles"].IsArray()) << run.out;
  // Looks through one array of the answer for an entry whose member has this text. Entries where
  // the member is not a string, such as null, are passed over, because GetString may be called
  // only on strings.
  const auto holds = [&](const char* iArray, const char* iMember, const std::string& iValue) {
    for (const auto& entry : session[iArray].GetArray())
      if (entry[iMember].IsString() && entry[iMember].GetString() == iValue) return true;
    return false;
  };
  EXPECT_TRUE(holds("objects", "externalId", kGearbox));
  // The Gearbox can be found by its physical id as well as by its name; the messages expected at
  // the end of these tests show the two together.
  EXPECT_TRUE(holds("objects", "physicalid", "F624ECDAD4909B7B6C7505D5992F03DC"));
  EXPECT_TRUE(holds("objects", "externalId", "Housing.1"));
  EXPECT_TRUE(holds("profiles", "name", kRelease));
  EXPECT_TRUE(holds("profiles", "name", kDrawing));
  EXPECT_TRUE(recorder.Requests().empty());
}

struct HintCase {
  const char* why;
  std::vector<std::string> arguments;
  const char* hint;
};
MOX_PRINTS_CASE_AS(HintCase, iCase.why)

class MoxdqNearName : public MoxdqFrontDoor, public ::testing::WithParamInterface<HintCase> {};

// The name is compared with those in the session, so the refusal and its suggestion need no server
// and the recorder must stay empty.
TEST_P(MoxdqNearName, IsSuggested) {
  const MOXDqRun run = Moxdq(GetParam().arguments).Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().hint), std::string::npos) << run.err;
  EXPECT_TRUE(recorder.Requests().empty());
}

// "Gearbx" lacks a letter in one of two words, and "Mechanical release" lacks a whole word.
// "housing.1" differs from the real name in case alone, and is still answered with a suggestion
// instead of being taken for it.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqNearName,
    ::testing::Values(HintCase{"a slip in one word of an object", {"--url", "{url}", "list", "Gearbx"},
                               "did you mean \"GBX-1000 Gearbox\"?"},
                      HintCase{"an object by a part of its name", {"--url", "{url}", "list", "housing.1"},
                               "did you mean \"Housing.1\"?"},
                      HintCase{"a profile with a word left out",
                               {"--url", "{url}", "list", kGearbox, "--profile", "Mechanical release"},
                               "did you mean \"Mechanical design release\"?"}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return MOXDqCaseName(info.param.why); });

// The date of the second record and the name of the record that must win; the first record is the
// same in both cases.
struct TieCase {
  const char* why;
  const char* secondDate;
  const char* latest;
};
MOX_PRINTS_CASE_AS(TieCase, iCase.why)

class MoxdqLatest : public MoxdqFrontDoor, public ::testing::WithParamInterface<TieCase> {};

// Dates have one-second resolution: of equal newest dates, the result the server lists first (the
// first attached) is the latest, every time.
TEST_P(MoxdqLatest, DecidesTiesForTheFirstListed) {
  // Keeps the default date of AttachedRecord, and the rows below are written against that default.
  // If it changes, their dates must change with it, or the tie is no longer a tie.
  AttachedRecord first;
  first.name = "first";
  AttachedRecord second;
  second.name = "second";
  second.modified = GetParam().secondDate;
  // The order in this list is the order in which the server answers, and so decides the tie.
  recorder.SetAnswer(200, AnswerOf({first, second}, "F624ECDAD4909B7B6C7505D5992F03DC"));
  // Repeated because a choice that varied from run to run could be right once by chance.
  for (int again = 0; again < 3; ++again) {
    const MOXDqRun run = Moxdq({"--url", "{url}", "latest", "--json", kGearbox}).Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document latest;
    latest.Parse(run.out.c_str());
    ASSERT_TRUE(latest.IsObject()) << run.out;
    EXPECT_EQ(std::string(latest["name"].GetString()), GetParam().latest);
  }
}

// The second row guards against always taking the first listed: one second later is enough for the
// second record to win.
INSTANTIATE_TEST_SUITE_P(Moxdq, MoxdqLatest,
                         ::testing::Values(TieCase{"the same second", "12/22/2026 1:05:09 PM", "first"},
                                           TieCase{"a second later", "12/22/2026 1:05:10 PM", "second"}),
                         [](const ::testing::TestParamInfo<TieCase>& info) { return MOXDqCaseName(info.param.why); });

// A forgotten --content on a terminal is refused at once instead of waiting for input nobody types.
TEST_F(MoxdqFrontDoor, CreateWithoutContentOnATerminalIsRefused) {
  // Where the system offers no terminal, the reason for it becomes the skip message.
  if (const std::string why = MOXDqProcess::WhyNoTerminal(); !why.empty()) GTEST_SKIP() << why;
  MOXDqProcess process = Moxdq({"--url", "{url}", "create", "--attach", kGearbox});
  // No input is supplied, so a moxdq that tried to read here would sit waiting instead of ending
  // with the refusal.
  const MOXDqRun run = process.InputOnTerminal().Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("standard input is a terminal"), std::string::npos) << run.err;
  EXPECT_TRUE(recorder.Requests().empty());
}

// Asked for with "-", a content is typed at a terminal after a prompt, and ends with Ctrl-D.
TEST_F(MoxdqFrontDoor, CreateFromATerminalPromptsAndReadsToTheEndOfInput) {
  if (const std::string why = MOXDqProcess::WhyNoTerminal(); !why.empty()) GTEST_SKIP() << why;
  recorder.SetAnswer(200, "{}");
  MOXDqProcess process = Moxdq({"--url", "{url}", "create", "--content", "-"});
  // The terminal itself turns the byte 4, Ctrl-D, into the end of input, and does so only at the
  // start of a line. That is why a newline comes before it; after other text it would merely hand
  // over what was typed so far.
  const MOXDqRun run = process.InputOnTerminal().Input("{\"a\": {}}\n\x04").Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The prompt goes to standard error, so standard output holds nothing but the answer.
  EXPECT_NE(run.err.find("type the result content"), std::string::npos) << run.err;
  const std::vector<MOXTestHttpServer::Request> requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].BodyString("action"), "create");
}

// A loopback port that takes connections (the kernel completes them) and never answers.
class SilentPort {
 public:
  // Binds to port 0 and asks getsockname for the port that the kernel chose. Nothing ever calls
  // accept: up to the backlog, connections complete and then wait, so a client connects, sends its
  // request and hears nothing.
  SilentPort() : mFd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(mFd, 8);
    getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
  }
  ~SilentPort() { close(mFd); }
  // A copy would close the same descriptor a second time, by when the number may belong to another
  // open file or socket.
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort); }

 private:
  int mFd;
  int mPort = 0;
};

// Whether moxdq's standard error is a terminal or a pipe, which decides if the progress line is
// expected.
struct WaitCase {
  const char* why;
  bool terminal;
};
MOX_PRINTS_CASE_AS(WaitCase, iCase.why)

class MoxdqWaiting : public MoxdqFrontDoor, public ::testing::WithParamInterface<WaitCase> {};

// The server never answers; the limit ends the call a little after the progress line is due.
TEST_P(MoxdqWaiting, SaysSoOnATerminalOnly) {
  // The pipe case needs no terminal, so it runs even where none can be had.
  if (const std::string why = MOXDqProcess::WhyNoTerminal(); GetParam().terminal && !why.empty()) GTEST_SKIP() << why;
  // Must outlive the run below: once its socket closes, connections would be refused instead of
  // left waiting.
  const SilentPort silent;
  MOXDqProcess process = Moxdq({"--url", silent.Url(), "delete", "R"});
  // In milliseconds. A limit that ended the call before the progress line is due would make the
  // terminal case fail, while a longer one only slows both cases.
  process.Set("HttpTimeoutMs", "6000");
  if (GetParam().terminal) process.ErrorOnTerminal();
  const MOXDqRun run = process.Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Compared with the flag in both directions: on a terminal the line must appear, in a pipe it
  // must not, where it would clutter the log of a script. The final error is expected in both.
  const bool told = run.err.find("moxdq: waiting for " + silent.Url() + ": no answer after") != std::string::npos;
  EXPECT_EQ(told, GetParam().terminal) << run.err;
  EXPECT_NE(run.err.find("no answer in time"), std::string::npos) << run.err;
  // In a pipe the error is the only line. On a terminal the progress text shares the stream, so
  // the count is not checked there.
  if (!GetParam().terminal) {
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Moxdq, MoxdqWaiting,
                         ::testing::Values(WaitCase{"on a terminal", true}, WaitCase{"in a pipe", false}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return MOXDqCaseName(info.param.why); });

// Uses a server that keeps what is created, because the second half lists a result made by an
// earlier command, which the recorder with its fixed answer could not provide.
class MoxdqProfileFilter : public MOXDqServerTest {};

// "Nothing is attached" would be untrue when results of other profiles are.
TEST_F(MoxdqProfileFilter, WithNoMatchSaysThatResultsOfOtherProfilesAreAttached) {
  // Before anything is created, the plain sentence is right even though a profile was asked for.
  const MOXDqRun none = Moxdq({"list", kGearbox, "--profile", kDrawing}).Run();
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "no result is attached to GBX-1000 Gearbox (F624ECDAD4909B7B6C7505D5992F03DC)\n");

  // Made with one profile and then looked for with the other, so the filter leaves nothing while
  // the object does have a result.
  const MOXDqRun created = Moxdq({"create", "--profile", kRelease, "--content", MOXDqExamples::Content().string(),
                                  "--attach", kGearbox})
                               .Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // The two commands must give the same explanation, and exit code 0: finding no match is an
  // answer and not a failure.
  for (const char* command : {"list", "latest"}) {
    const MOXDqRun run = Moxdq({command, kGearbox, "--profile", kDrawing}).Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "no result attached to GBX-1000 Gearbox (F624ECDAD4909B7B6C7505D5992F03DC) was made with the profile "
              "Drawing readiness; 1 result made with other profiles is attached\n")
        << command;
  }
}

}  // namespace
