/*
 * Runs the webservice calls against a test HTTP server and checks the result code, what the server
 * received and what is left in the caller's answer. The fixture points the Url argument at its
 * server and sets a security context before each test, then clears arguments, security and faults
 * afterwards, because those are set through free or static functions and would outlive the
 * fixture. The parameterized suites reuse that fixture for request modes and for answers; the
 * metaclass test needs no server and does without it.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXDesignQualityResultWebserviceUtilities.h"
#include "MOXHostFaults.h"
#include "MOXTestHttpServer.h"
#include "MOXCaseName.h"
#include "MOXTestSupport.h"

namespace {

using Utilities = MOXDesignQualityResultWebserviceUtilities;

// GoogleTest builds a new fixture for each test, so the request list starts empty and tests can
// expect exact counts. The server is declared first and so is destroyed after the utilities.
class WebserviceUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    HLMSysTSSetArg("Url", server.BaseURL().c_str());
    MOXAdpPublicSecurityServices::SetSecurityContext("Designer.Acme.Standard", "alice");
  }
  void TearDown() override {
    HLMSysTSClearAllArgs();
    MOXAdpPublicSecurityServices::ClearSecurityParameters();
    // An armed fault that no allocation used up would otherwise strike the next test.
    MOXHostFaults::ClearAll();
  }
  MOXTestHttpServer server;
  Utilities utilities;
};

}  // namespace

struct ModeCase {
  int mode;
  const char* method;
};
// GoogleTest finds this overload by argument type and uses it in failure messages in place of a
// dump of the bytes.
void PrintTo(const ModeCase& iCase, std::ostream* oStream) { *oStream << "mode " << iCase.mode << " sends " << iCase.method; }

class WebserviceRequestModes : public WebserviceUtilities, public ::testing::WithParamInterface<ModeCase> {};

// The mode is held as an int and cast, so the cases can also pass numbers without naming an
// enumerator. Only 1 gives PUT; 7 is sent as POST, just like 0 and 2.
TEST_P(WebserviceRequestModes, SelectPutOnlyForModeOne) {
  MOXUnicodeString answer;
  ASSERT_MOXRC(utilities.CallWebservice(static_cast<Utilities::RequestMode>(GetParam().mode), "{}", answer), MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(Modes, WebserviceRequestModes,
                         ::testing::Values(ModeCase{0, "POST"}, ModeCase{1, "PUT"}, ModeCase{2, "POST"},
                                           ModeCase{7, "POST"}));

// The form with a header is deprecated (it ignores the header) and kept for hosts built against it.
TEST_F(WebserviceUtilities, SendsTheSecurityLineOfTheMomentWhateverHeaderIsPassed) {
  MOXUnicodeString answer;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ASSERT_MOXRC(utilities.CallWebservice(server.BaseURL().c_str(), Utilities::Post, "SecurityContext: Other.Org.Space",
                                        "{}", answer),
               MOX_S_OK);
#pragma GCC diagnostic pop
  ASSERT_EQ(server.Requests().size(), 1u);
  // The value is the one SetUp stored, not the Other.Org.Space passed in the call.
  EXPECT_EQ(server.Requests()[0].Header("SecurityContext"), "Designer.Acme.Standard");
}

// The header joins its parts with dots, so empty parts still leave both dots. The call returns 1
// even then, and the earlier text is replaced.
TEST_F(WebserviceUtilities, BuildsTheHeaderFromFourEmptyParametersWithTwoDots) {
  MOXAdpPublicSecurityServices::ClearSecurityParameters();
  MOXUnicodeString header("before");
  EXPECT_MOXRC(utilities.GetSecurityContext(header), 1);
  EXPECT_EQ(header, "SecurityContext: ..");
}

TEST_F(WebserviceUtilities, ReportsAnEmptyAddressWithoutTheUrlArgument) {
  HLMSysTSClearArg("Url");
  // The environment variable goes too, so a Url set in the shell that runs the tests cannot supply
  // an address.
  unsetenv("Url");
  MOXUnicodeString address("before");
  EXPECT_MOXRC(utilities.GetServerURL(address), 1);
  EXPECT_EQ(address, "");
  MOXUnicodeString answer("kept");
  // GetServerURL returns 1 even for an empty address, so its code does not reveal the gap.
  // CallWebservice does fail, before sending anything, and leaves the caller's answer as it was.
  EXPECT_MOXRC(utilities.CallWebservice(Utilities::Post, "{}", answer), MOX_E_FAIL);
  EXPECT_EQ(answer, "kept");
  EXPECT_TRUE(server.Requests().empty());
}

struct AnswerCase {
  const char* what;
  int status;
  std::string body;
  MOXResult code;
  std::string answer;  // what the caller's variable holds afterwards
};
void PrintTo(const AnswerCase& iCase, std::ostream* oStream) { *oStream << iCase.what; }

class WebserviceAnswers : public WebserviceUtilities, public ::testing::WithParamInterface<AnswerCase> {};

// The answer starts with other text, so an empty body must actively clear it. A 500 status gives
// an error code but still hands over the body.
TEST_P(WebserviceAnswers, ReplaceWhatTheCallerHeld) {
  server.SetAnswer(GetParam().status, GetParam().body);
  MOXUnicodeString answer("an earlier answer");
  EXPECT_MOXRC(utilities.CallWebservice(Utilities::Post, "{}", answer), GetParam().code);
  EXPECT_EQ(answer.UTF8(), GetParam().answer);
}

// The row with a zero byte passes the length 3 explicitly; built from the bare literal, the string
// would stop after the a.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebserviceAnswers,
    ::testing::Values(AnswerCase{"json", 200, "{\"ok\":1}", MOX_S_OK, "{\"ok\":1}"},
                      AnswerCase{"not json", 200, "not json at all", MOX_S_OK, "not json at all"},
                      AnswerCase{"empty", 200, "", MOX_S_OK, ""},
                      AnswerCase{"zero byte inside", 200, std::string("a\0b", 3), MOX_S_OK, std::string("a\0b", 3)},
                      AnswerCase{"non-ASCII", 200, "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", MOX_S_OK,
                                 "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93"},
                      AnswerCase{"error status", 500, "{\"error\":\"boom\"}", MOX_E_HTTP_STATUS,
                                 "{\"error\":\"boom\"}"}),
    MOXCaseNameByWhat);

TEST_F(WebserviceUtilities, DecodesAStressfulAnswerFromExactlyItsBytes) {
  const char* folder = std::getenv("MOX_TESTDATA_DIR");
  const std::filesystem::path file = folder ? std::filesystem::path(folder) / "UTF-8-test.txt" : std::filesystem::path();
  if (!folder || !std::filesystem::is_regular_file(file)) GTEST_SKIP() << "MOX_TESTDATA_DIR has no UTF-8-test.txt";
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  server.SetAnswer(MOXTestHttpServer::Answer{200, bytes, "text/plain; charset=utf-8", {}});
  MOXUnicodeString answer;
  ASSERT_MOXRC(utilities.CallWebservice(Utilities::Post, "{}", answer), MOX_S_OK);
  MOXUnicodeString expected;
  // The expected text is decoded straight from the file's bytes with their exact count, so any
  // byte lost or changed on the way through HTTP shows up as a difference.
  expected.BuildFromUTF8(bytes.data(), bytes.size());
  EXPECT_TRUE(answer == expected);
  EXPECT_EQ(answer.GetLengthInChar(), expected.GetLengthInChar());
}

// Url still names the stopped server, so the request is attempted and fails in transport. Unlike a
// failure before sending, this empties the answer.
TEST_F(WebserviceUtilities, EmptiesTheAnswerWhenNobodyListens) {
  server.Stop();
  MOXUnicodeString answer("an earlier answer");
  EXPECT_MOXRC(utilities.CallWebservice(Utilities::Post, "{}", answer), MOX_E_HTTP_TRANSPORT);
  EXPECT_EQ(answer, "");
}

TEST_F(WebserviceUtilities, SendsNothingWhenTheCallBackCannotBeMade) {
  MOXUnicodeString answer("kept");
  // Armed only after the answer is built, so that the one failing allocation falls inside the
  // call.
  MOXHostFaults::FailNextAllocations(1);
  EXPECT_MOXRC(utilities.CallWebservice(Utilities::Post, "{}", answer), MOX_E_FAIL);
  EXPECT_EQ(answer, "kept");
  EXPECT_TRUE(server.Requests().empty());
}

TEST(WebserviceUtilitiesClass, AnswersFromItsOneMetaclass) {
  const Utilities utilities;
  EXPECT_STREQ(utilities.IsA(), "MOXDesignQualityResultWebserviceUtilities");
  EXPECT_STREQ(Utilities::ClassName(), "MOXDesignQualityResultWebserviceUtilities");
  EXPECT_EQ(utilities.GetMetaObject(), Utilities::MetaObject());
  EXPECT_TRUE(utilities.IsAKindOf("MOXDesignQualityResultWebserviceUtilities"));
  // A null result means that the class offers no instance through CreateItself.
  EXPECT_EQ(Utilities::CreateItself(), nullptr);
}
