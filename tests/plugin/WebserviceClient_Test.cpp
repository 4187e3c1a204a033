// The web service client as the services reach it: address, security line, refusals, transport.
#include <string>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXPluginSupport.h"
#include "MOXServicesTest.h"
#include "MOXTestHttpServer.h"
#include "MOXCaseName.h"
#include "MOXTestSupport.h"

namespace {

// The server and the services come from the base fixture. Each test changes the address, the
// security context or the server's answer, then sends one plain delete and looks at the return
// code and at what the server received.
class WebserviceClient : public MOXServicesTest {
 protected:
  // A stored result to delete: the simplest request the services send.
  MOXResult DeleteResult(const char* iName = "3f2a9c1e-0000-4000-8000-000000000001") {
    // A new result is made for every call, with the same name and revision by default. Repeated
    // calls therefore share no result object, which matters to the connection test at the end.
    MOXIDesignQualityResult_var result = MOXMakeResult();
    result->SetName(iName);
    result->SetRevision("A");
    return services->DeleteDesignQualityResult(result);
  }
};

}  // namespace

TEST_F(WebserviceClient, PostsToTheAuthoringServiceUnderTheUrl) {
  ASSERT_MOXRC(DeleteResult(), MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/kpi/designquality/authoring");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  // For a POST, libcurl can add an Expect header and wait for an interim answer before sending the
  // body. The client must not send it.
  EXPECT_FALSE(requests[0].HasHeader("Expect"));
}

// The service path brings its own leading slash and is appended as it stands. A base ending in "/"
// followed by "/kpi/designquality/authoring" therefore gives a path with two slashes.
TEST_F(WebserviceClient, KeepsTheFinalSlashOfTheUrl) {
  HLMSysTSSetArg("Url", (server.BaseURL() + "/").c_str());
  ASSERT_MOXRC(DeleteResult(), MOX_S_OK);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Path, "//kpi/designquality/authoring");
}

TEST_F(WebserviceClient, SendsNothingWithoutTheUrlArgument) {
  // Both sources have to go: with the argument cleared, the client would still take Url from the
  // environment.
  HLMSysTSClearArg("Url");
  unsetenv("Url");
  EXPECT_MOXRC(DeleteResult(), static_cast<MOXResult>(0x80004005u));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebserviceClient, ReadsTheUrlFromTheEnvironmentWhenTheProgramSetNone) {
  HLMSysTSClearArg("Url");
  setenv("Url", server.BaseURL().c_str(), 1);
  // This must not become an ASSERT: a fatal failure would leave the test before unsetenv, and the
  // variable would stay set for the rest of the process.
  EXPECT_MOXRC(DeleteResult(), MOX_S_OK);
  unsetenv("Url");
  EXPECT_EQ(server.Requests().size(), 1u);
}

struct SecurityLineCase {
  const char* context;  // null: all four parameters empty
  const char* value;    // what follows "SecurityContext: "
};
// The null context needs a replacement text here, since streaming a null char pointer is
// undefined.
MOX_PRINTS_CASE_AS(SecurityLineCase, iCase.context ? iCase.context : "empty")

class WebserviceSecurityLines : public WebserviceClient, public ::testing::WithParamInterface<SecurityLineCase> {};

TEST_P(WebserviceSecurityLines, CarryRoleOrganizationAndSpace) {
  if (GetParam().context)
    ASSERT_MOXRC(MOXAdpPublicSecurityServices::SetSecurityContext(GetParam().context, "alice"), MOX_S_OK);
  else
    MOXAdpPublicSecurityServices::ClearSecurityParameters();
  ASSERT_MOXRC(DeleteResult(), MOX_S_OK);
  ASSERT_EQ(server.Requests().size(), 1u);
  // The value is role, organization and space joined by dots. With all parameters cleared the dots
  // remain, so three empty parts give "..", and the request is still sent.
  EXPECT_EQ(server.Requests()[0].Header("SecurityContext"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Contexts, WebserviceSecurityLines,
                         ::testing::Values(SecurityLineCase{"Designer.Acme.Standard", "Designer.Acme.Standard"},
                                           SecurityLineCase{"Leader.Acme.Europe.Common", "Leader.Acme.Europe.Common"},
                                           SecurityLineCase{nullptr, ".."}),
                         [](const auto& iInfo) {
                           // GoogleTest allows letters, digits and underscores in test names, so
                           // the dotted contexts cannot be used directly.
                           return MOXCaseName(iInfo.param.context ? iInfo.param.context : "empty");
                         });

struct RefusedCase {
  const char* what;
  const char* url;  // null: the test server
  const char* organization;
};
MOX_PRINTS_CASE_AS(RefusedCase, iCase.what)

class WebserviceRefusals : public WebserviceClient, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(WebserviceRefusals, SendNoRequestAndFail) {
  // A null url keeps the working address set by the fixture, so in those rows the organization is
  // the sole reason for a refusal.
  if (GetParam().url) HLMSysTSSetArg("Url", GetParam().url);
  // The organization lands in the middle of a header line. Sent as it is, "Acme\r\nX-Role: admin"
  // would end the SecurityContext line after "Designer.Acme" and start a second header, "X-Role:
  // admin.Standard".
  MOXAdpPublicSecurityServices::SetSecurityParameters("alice", GetParam().organization, "Standard", "Designer");
  EXPECT_MOXRC(DeleteResult(), MOX_E_HTTP_REFUSED);
  EXPECT_TRUE(server.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, WebserviceRefusals,
                         ::testing::Values(RefusedCase{"CR LF in the context", nullptr, "Acme\r\nX-Role: admin"},
                                           RefusedCase{"LF in the context", nullptr, "Acme\n"},
                                           RefusedCase{"file scheme", "file:///tmp", "Acme"},
                                           RefusedCase{"ftp scheme", "ftp://127.0.0.1:21", "Acme"}),
                         MOXCaseNameByWhat);

// The address still names the stopped server's port. Which failure code comes back is left open.
TEST_F(WebserviceClient, FailsWhenNobodyListens) {
  server.Stop();
  EXPECT_TRUE(MOXFailed(DeleteResult()));
}

TEST_F(WebserviceClient, FailsOnAnErrorStatus) {
  server.SetAnswer(500, "{\"error\":\"the database is locked\"}");
  EXPECT_MOXRC(DeleteResult(), MOX_E_HTTP_STATUS);
}

// The return code reflects the HTTP exchange alone. An error reported in the body of a 200 answer
// does not reach the caller through it, unlike the 500 above.
TEST_F(WebserviceClient, ReturnsTheTransportSuccessWhenTheAnswerReportsAnError) {
  server.SetAnswer(200, "{\"error\":\"no such result\"}");
  EXPECT_MOXRC(DeleteResult(), MOX_S_OK);
}

TEST_F(WebserviceClient, ReusesOneConnectionForSeveralOperations) {
  for (int call = 0; call < 4; ++call) ASSERT_MOXRC(DeleteResult(), MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  // A new connection would normally come from another client port, so equal ports show that the
  // connection outlives a single operation.
  for (const auto& request : requests) EXPECT_EQ(request.RemotePort, requests[0].RemotePort);
}
