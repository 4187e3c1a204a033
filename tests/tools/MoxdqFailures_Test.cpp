// How moxdq fails: bad input is refused with exit 2 before anything reaches the server; a failed
// operation exits 1 with one line that says what failed and the result code.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqServerTest.h"
#include "MOXTestHttpServer.h"
#include "MOXCaseName.h"

namespace {

// Runs moxdq with chosen arguments and checks its exit code, its error text and the requests that
// arrived at a recording HTTP server. Most tests build the command with MoxdqRecorded, which puts
// the recorder's address and the example session in front. Answers are set on the recorder before
// the run starts, and its requests are read once the run has ended. Two tests point at a port
// without a listener instead, and the last one talks to the server of the base fixture.
constexpr const char* kGearbox = "GBX-1000 Gearbox";

// A loopback port that nothing listens on: bound, read back, closed again.
int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0, left by the zeroed address, asks the kernel to pick a free port; getsockname can
  // report that choice only after this call.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  // The port is stored in network byte order and callers print it in decimal. Port 8080 is kept as
  // the bytes 1F 90, which a little-endian machine would read as 36895 without the conversion.
  return ntohs(address.sin_port);
}

class MoxdqFailures : public MOXDqServerTest {
 protected:
  // moxdq with the example session and a server that only records what reaches it.
  MOXDqProcess MoxdqRecorded(std::vector<std::string> iArguments) const {
    // A case that brings its own session keeps it, which the tests of unusable session files
    // depend on.
    if (std::find(iArguments.begin(), iArguments.end(), "--session") == iArguments.end())
      iArguments.insert(iArguments.begin(), {"--session", MOXDqExamples::Session().string()});
    // Goes in last and so stands first: {"delete", "R"} becomes --url, address, --session, path,
    // delete, R. Both options thus precede the command.
    iArguments.insert(iArguments.begin(), {"--url", recorder.BaseURL()});
    return MOXDqProcess(std::move(iArguments));
  }

  // Scratch files for the bad input.
  std::string File(const std::string& iName, const std::string& iText) const {
    const std::filesystem::path path = scratch.Path() / iName;
    // The stream is a temporary that is destroyed at the end of its statement, so the text is
    // flushed and the file closed before moxdq gets the path.
    std::ofstream(path) << iText;
    return path.string();
  }

  // Scratch inputs that are no regular file, or one past the size that moxdq reads.
  std::string Special(const std::string& iKind) const {
    // The kind doubles as the file name, which is why the expected messages contain /folder, /fifo
    // and /huge. The huge file is 1073741825 bytes long, one past 1 GiB, so it tests the limit at
    // its edge.
    const std::filesystem::path path = scratch.Path() / iKind;
    if (iKind == "folder") std::filesystem::create_directory(path);
    // An ordinary open of a FIFO for reading blocks until somebody opens it for writing, and
    // nobody does here, so moxdq must not wait for data from it or the run would hang.
    if (iKind == "fifo") {
      EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    // Sparse: its size says it is too large before a byte is read.
    if (iKind == "huge") std::filesystem::resize_file(File(iKind, ""), (std::uintmax_t{1} << 30) + 1);
    return path.string();
  }

  // Tests that set no answer count on its default answer being one that moxdq takes as success.
  MOXTestHttpServer recorder;
  MOXDqScratch scratch;
};

// One command line that moxdq must refuse. An argument "%kind" is replaced by the path that
// Special makes, and saying is a part of the error text, not the whole. The why text also feeds
// the test name, and GoogleTest demands unique names within a suite, so no two cases may share it.
struct BadInput {
  const char* why;
  std::vector<std::string> arguments;  // "@name=text" makes a scratch file and passes its path
  std::string saying;
};
MOX_PRINTS_CASE_AS(BadInput, iCase.why)

// A content object nested that deep: a recursive reader runs out of stack long before the end.
std::string DeeplyNested(std::size_t iLevels) {
  // Two levels give {"a":{"a":1}}, which is valid JSON, so a refusal can only be about the depth.
  // Each level costs six characters: 150000 levels make 900001 bytes, far below the size limit.
  std::string text;
  for (std::size_t i = 0; i < iLevels; ++i) text += "{\"a\":";
  text += "1";
  return text + std::string(iLevels, '}');
}

class MoxdqBadInput : public MoxdqFailures, public ::testing::WithParamInterface<BadInput> {};

TEST_P(MoxdqBadInput, IsRefusedWithExitTwoAndChangesNothingOnTheServer) {
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    if (argument.rfind("%", 0) == 0) {
      arguments.push_back(Special(argument.substr(1)));
    } else if (argument.rfind("@", 0) == 0) {
      // The first equals sign splits, so the text itself may hold more of them. In "@c.json={}" it
      // stands at 7: six characters from 1 give the name c.json, and the rest from 8 gives the
      // text {}.
      const std::size_t equals = argument.find('=');
      arguments.push_back(File(argument.substr(1, equals - 1), argument.substr(equals + 1)));
    } else {
      arguments.push_back(argument);
    }
  }
  const MOXDqRun run = MoxdqRecorded(arguments).Run();
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().saying), std::string::npos) << run.err;
  // The case with 900001 bytes of content would break this limit if the message quoted its input.
  EXPECT_LT(run.err.size(), 1000u) << "a short line";
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
  // The exit code alone does not prove this, since moxdq could send a request first and still exit
  // with 2.
  EXPECT_TRUE(recorder.Requests().empty()) << "nothing may reach the server";
}

// The blank and newline of "an empty content" show that whitespace alone counts as empty. The
// backslash case is valid JSON as written, but without its backslashes the title string ends right
// before hi and the rest no longer parses. Housing.1 is found in the session, unlike "No such
// part", and is refused for its missing revision.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqBadInput,
    ::testing::Values(
        BadInput{"a content file that is missing",
                 {"create", "--content", "/nonexistent/content.json", "--attach", kGearbox},
                 "cannot read the content file /nonexistent/content.json"},
        BadInput{"a content that is not JSON", {"create", "--content", "@c.json={not json", "--attach", kGearbox},
                 "is not JSON"},
        BadInput{"a content that is not an object", {"create", "--content", "@c.json=[1, 2]", "--attach", kGearbox},
                 "not an object"},
        BadInput{"an empty content", {"create", "--content", "@c.json= \n", "--attach", kGearbox}, "it is empty"},
        BadInput{"a content the readers break once backslashes go",
                 {"create", "--content", "@c.json={\"a\": {\"Title\": \"say \\\"hi\\\"\"}}", "--attach", kGearbox},
                 "once its backslashes are removed"},
        BadInput{"an object the session does not have",
                 {"create", "--content", "@c.json={}", "--attach", "No such part"},
                 "has no object \"No such part\""},
        BadInput{"a profile the session does not have",
                 {"create", "--content", "@c.json={}", "--attach", kGearbox, "--profile", "No such profile"},
                 "has no quality profile \"No such profile\""},
        BadInput{"attach to an unknown object", {"attach", "R", "No such part"}, "has no object"},
        BadInput{"attach to an object without a revision", {"attach", "R", "Housing.1"},
                 "cannot be attached to Housing.1 (F08AE7EAC76388C5D81832D91E4420CE): it has no \"revision\""},
        BadInput{"create and attach to an object without a revision",
                 {"create", "--content", "@c.json={}", "--attach", "Housing.1"}, "it has no \"revision\""},
        BadInput{"a title of two lines", {"create", "--content", "@c.json={}", "--title", "one\ntwo"},
                 "one line"},
        BadInput{"list of an unknown object", {"list", "No such part"}, "has no object"},
        BadInput{"a session file that is missing",
                 {"--session", "/nonexistent/session.json", "create", "--content", "@c.json={}"},
                 "cannot load the session"},
        BadInput{"a content nested 150000 levels",
                 {"create", "--content", "@c.json=" + DeeplyNested(150000), "--attach", kGearbox},
                 "it nests deeper than the 1024 levels the readers take"},
        BadInput{"a content that is a folder", {"create", "--content", "%folder", "--attach", kGearbox},
                 "/folder: it is a directory"},
        BadInput{"a content that is a FIFO", {"create", "--content", "%fifo", "--attach", kGearbox},
                 "/fifo: it is a FIFO, not a regular file"},
        BadInput{"a content that is an endless device", {"create", "--content", "/dev/zero", "--attach", kGearbox},
                 "cannot read the content file /dev/zero: it is a character device, not a regular file"},
        BadInput{"a content larger than a GiB", {"create", "--content", "%huge", "--attach", kGearbox},
                 "/huge: it is larger than the 1 GiB that moxdq reads"},
        BadInput{"a session file that is a folder", {"--session", "%folder", "list", kGearbox},
                 "/folder: it is a directory"},
        BadInput{"a session file that is a FIFO", {"--session", "%fifo", "list", kGearbox},
                 "/fifo: it is a FIFO, not a regular file"},
        BadInput{"a session file that is an endless device", {"--session", "/dev/zero", "list", kGearbox},
                 "cannot load the session: /dev/zero: it is a character device, not a regular file"},
        BadInput{"a session file larger than a GiB", {"--session", "%huge", "list", kGearbox},
                 "/huge: it is larger than the 1 GiB that moxdq reads"},
        BadInput{"a session file that is not a session",
                 {"--session", "@s.json={\"version\": 1, \"bogus\": []}", "list", kGearbox},
                 "cannot load the session"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return MOXDqCaseName(info.param.why); });

TEST_F(MoxdqFailures, ARefusalThatIsNotJsonIsShownShortAndOnOneLine) {
  // The body is 1027 characters long and has a line break after <html>, so printing it as it came
  // would break both limits below.
  recorder.SetAnswer(500, "<html>\n<body>" + std::string(1000, 'x') + "</body></html>");
  const MOXDqRun run = MoxdqRecorded({"delete", "R"}).Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The doubled backslash makes the expected text hold the four characters \x0A: the line break
  // has to be shown as an escape.
  EXPECT_NE(run.err.find("the server refused the request (HTTP 500): <html>\\x0A<body>xxx"), std::string::npos)
      << run.err;
  EXPECT_LT(run.err.size(), 400u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

struct HeaderCase {
  const char* why;
  std::vector<std::string> arguments;
  const char* environment;  // MOXDQ_SECURITY_CONTEXT, or null
  const char* header;
};
MOX_PRINTS_CASE_AS(HeaderCase, iCase.why)

class MoxdqSecurityHeader : public MoxdqFailures, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(MoxdqSecurityHeader, CarriesTheContextThatWasAskedFor) {
  std::vector<std::string> arguments = GetParam().arguments;
  arguments.insert(arguments.end(), {"delete", "R"});
  MOXDqProcess process = MoxdqRecorded(arguments);
  // Null leaves the variable alone, which is not the same as setting it to an empty text: moxdq
  // refuses that.
  if (GetParam().environment) process.Set("MOXDQ_SECURITY_CONTEXT", GetParam().environment);
  const MOXDqRun run = process.Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<MOXTestHttpServer::Request> requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Path, "/kpi/designquality/authoring");
  EXPECT_EQ(requests[0].Header("SecurityContext"), GetParam().header);
  EXPECT_EQ(requests[0].BodyString("action"), "delete");
  EXPECT_EQ(requests[0].BodyString("name"), "R");
}

// Together the cases fix the precedence: the option beats the environment, and the environment
// beats the default. The third sets both to different values, so the header shows which one won.
// The last has three dots instead of two and must arrive unchanged.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqSecurityHeader,
    ::testing::Values(HeaderCase{"the default", {}, nullptr, "Designer.Local.Quality"},
                      HeaderCase{"from the environment", {}, "Reviewer.Acme.Gears", "Reviewer.Acme.Gears"},
                      HeaderCase{"the option wins", {"--security-context", "Lead.Acme.Gears"}, "Reviewer.Acme.Gears",
                                 "Lead.Acme.Gears"},
                      HeaderCase{"dots inside the organization", {"--security-context", "Lead.acme.example.Gears"},
                                 nullptr, "Lead.acme.example.Gears"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return MOXDqCaseName(info.param.why); });

TEST_F(MoxdqFailures, TakesTheServerFromTheUrlVariableAndDropsAFinalSlash) {
  // Neither --url nor --session is passed, so the variable has to supply the address. With the
  // final slash kept, the path would arrive as //kpi/designquality/authoring and fail the
  // comparison below.
  const MOXDqRun run = MOXDqProcess({"delete", "R"}).Set("Url", recorder.BaseURL() + "/").Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<MOXTestHttpServer::Request> requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Path, "/kpi/designquality/authoring");
}

struct CreateAndAttachCase {
  const char* why;
  int createStatus;
  int connectStatus;
  const char* saying;
  const char* notSaying;
};
MOX_PRINTS_CASE_AS(CreateAndAttachCase, iCase.why)

class MoxdqCreateAndAttach : public MoxdqFailures, public ::testing::WithParamInterface<CreateAndAttachCase> {};

// Which of the two requests failed decides what the user is told: a result that exists unattached
// must be named so that it can be attached or deleted.
TEST_P(MoxdqCreateAndAttach, TellsWhichStepFailed) {
  // Both requests go to the same server, so the action field tells them apart; whatever is not
  // create gets the status for the attachment.
  recorder.SetHandler([&](const MOXTestHttpServer::Request& iRequest) {
    const bool create = iRequest.BodyString("action") == "create";
    const int status = create ? GetParam().createStatus : GetParam().connectStatus;
    return MOXTestHttpServer::Answer{status, status < 400 ? "{}" : "{\"error\": \"refused on purpose\"}", "application/json", {}};
  });
  const MOXDqRun run =
      MoxdqRecorded({"create", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox}).Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().saying), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(GetParam().notSaying), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("refused on purpose"), std::string::npos) << run.err;
  const std::vector<MOXTestHttpServer::Request> requests = recorder.Requests();
  ASSERT_FALSE(requests.empty());
  // A last request of create means that no attachment was tried after the creation failed.
  EXPECT_EQ(requests.back().BodyString("action"), GetParam().createStatus < 400 ? "connect" : "create");
  if (GetParam().createStatus < 400) {
    EXPECT_NE(run.err.find(requests.front().BodyString("name")), std::string::npos) << "names the result: " << run.err;
  }
}

// In the first case the 200 for the attachment is not used, as moxdq must stop at the 500.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqCreateAndAttach,
    ::testing::Values(CreateAndAttachCase{"the creation", 500, 200, "cannot create the result", "created result"},
                      CreateAndAttachCase{"the attachment", 200, 404, "but could not attach it", "cannot create"}),
    [](const ::testing::TestParamInfo<CreateAndAttachCase>& info) { return MOXDqCaseName(info.param.why); });

// A server that takes every request but lists nothing: the demo fails where it fetches its result.
TEST_F(MoxdqFailures, TheDemoDeletesWhatItMadeWhenAStepFails) {
  recorder.SetAnswer(200, "{}");
  const MOXDqRun run = MoxdqRecorded({"demo"}).Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Shows that the failure came after creation and attachment, so there was something to clean up.
  EXPECT_NE(run.err.find("is attached to GBX-1000 Gearbox"), std::string::npos) << run.err;
  const std::vector<MOXTestHttpServer::Request> requests = recorder.Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests.front().BodyString("action"), "create");
  EXPECT_EQ(requests.back().BodyString("action"), "delete");
  // The clean-up must name the result of this very run, not just delete something.
  EXPECT_EQ(requests.back().BodyString("name"), requests.front().BodyString("name"));
}

TEST_F(MoxdqFailures, AnUnreachableServerExitsWithOneAndSaysSo) {
  const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort());
  const MOXDqRun run = MOXDqProcess({"--url", url, "delete", "R"}).Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("cannot reach " + url + "/kpi/designquality/authoring: "), std::string::npos) << run.err;
  // Differs from the 0x80040303 of a request that the server refused, so the code alone tells the
  // two failures apart.
  EXPECT_NE(run.err.find("0x80040301"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(MoxdqFailures, TheSecurityContextNeverAppearsInAFailure) {
  const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort());
  const MOXDqRun run = MOXDqProcess({"--url", url, "--session", MOXDqExamples::Session().string(), "--trace",
                                     "--security-context", "Secretrole.Secretorg.Secretspace", "delete", "R"})
                           .Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // All three parts of the context start with "Secret", so this one search finds each of them even
  // if it were printed alone.
  EXPECT_EQ(run.err.find("Secret"), std::string::npos) << run.err;
}

TEST_F(MoxdqFailures, DeletingAResultThatDoesNotExistTellsTheServersRefusal) {
  // Moxdq comes from the base fixture and goes to its server, so the 404 is not an answer set by
  // the test.
  const MOXDqRun run = Moxdq({"delete", "3f2a0000-0000-0000-0000-000000000000"}).Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("the server refused the request (HTTP 404)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("3f2a0000-0000-0000-0000-000000000000"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("0x80040303"), std::string::npos) << run.err;
}

}  // namespace
