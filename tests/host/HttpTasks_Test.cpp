#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "HttpTasksFixture.h"
#include "MOXFatalErrorSimple.h"
#include "MOXHttpExchangeDetail.h"
#include "MOXCaseName.h"

struct MethodCase {
  std::int32_t requestType;
  const char* method;
};
MOX_PRINTS_CASE_AS(MethodCase, iCase.method)

class HttpRequestTypes : public HttpTasks, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(HttpRequestTypes, SendTheBodyAsJsonWithTheirMethod) {
  server.SetAnswer(200, "{\"ok\":true}");
  const Outcome outcome = RunTask(RequestTo(URL(), "{\"action\":\"create\"}", GetParam().requestType));
  ASSERT_MOXRC(outcome.code, MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, GetParam().method);
  EXPECT_EQ(requests[0].Path, "/kpi/designquality/authoring");
  EXPECT_EQ(requests[0].Body, "{\"action\":\"create\"}");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(outcome.body, "{\"ok\":true}");
}

INSTANTIATE_TEST_SUITE_P(Types, HttpRequestTypes,
                         ::testing::Values(MethodCase{0, "POST"}, MethodCase{1, "PUT"}, MethodCase{2, "POST"},
                                           MethodCase{-1, "POST"}),
                         [](const auto& iInfo) {
                           return MOXCaseName("type " + std::to_string(iInfo.param.requestType) + " " +
                                        iInfo.param.method);
                         });

TEST_F(HttpTasks, SendTheGivenHeaderLineAsItStandsAndNothingOfTheirOwn) {
  const Outcome outcome = RunTask(RequestTo(URL(), "{}", 0, {"SecurityContext: Designer.Acme Corp. Space 1"}));
  ASSERT_MOXRC(outcome.code, MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("SecurityContext"), "Designer.Acme Corp. Space 1");
  std::set<std::string> names;
  for (const auto& [name, value] : requests[0].Headers) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    names.insert(lower);
  }
  EXPECT_EQ(names, (std::set<std::string>{"accept", "content-length", "content-type", "host", "securitycontext"}));
}

struct RefusalCase {
  const char* what;
  std::string url;  // "{base}" stands for the test server's address
  std::vector<MOXUnicodeString> headers;
};
MOX_PRINTS_CASE_AS(RefusalCase, iCase.what)

class HttpRefusals : public HttpTasks, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HttpRefusals, SendNothingAndFailTheWait) {
  std::string url = GetParam().url;
  if (const auto at = url.find("{base}"); at != std::string::npos) url.replace(at, 6, server.BaseURL());
  const Outcome outcome = RunTask(RequestTo(url, "{}", 0, GetParam().headers));
  EXPECT_MOXRC(outcome.code, MOX_E_HTTP_REFUSED);
  EXPECT_EQ(outcome.completed, 1);
  EXPECT_FALSE(outcome.hadBody);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(MOXHttpExchangeDetail::Last().Sent);
  EXPECT_MOXRC(MOXHttpExchangeDetail::Last().Code, MOX_E_HTTP_REFUSED);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HttpRefusals,
    ::testing::Values(RefusalCase{"file scheme", "file:///etc/passwd", {"SecurityContext: R.O.S"}},
                      RefusalCase{"ftp scheme", "ftp://127.0.0.1/x", {"SecurityContext: R.O.S"}},
                      RefusalCase{"no scheme", "127.0.0.1/kpi", {"SecurityContext: R.O.S"}},
                      RefusalCase{"empty address", "", {"SecurityContext: R.O.S"}},
                      RefusalCase{"CR LF in the header", "{base}/x", {"SecurityContext: R.O.S\r\nX-Injected: 1"}},
                      RefusalCase{"LF in the header", "{base}/x", {"SecurityContext: R.O\n.S"}},
                      RefusalCase{"CR in the header", "{base}/x", {"SecurityContext: R\r.O.S"}},
                      RefusalCase{"line break in the address", "{base}/x\r\nHost: elsewhere",
                                  {"SecurityContext: R.O.S"}}),
    MOXCaseNameByWhat);

struct StatusCase {
  int status;
  MOXResult code;
};
MOX_PRINTS_CASE_AS(StatusCase, "status " + std::to_string(iCase.status))

class HttpStatuses : public HttpTasks, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatuses, DeliverTheBodyWhateverTheStatus) {
  server.SetAnswer(GetParam().status, "{\"error\":\"the answer of status " + std::to_string(GetParam().status) + "\"}");
  const Outcome outcome = RunTask(RequestTo(URL()));
  EXPECT_MOXRC(outcome.code, GetParam().code);
  EXPECT_EQ(outcome.status, GetParam().status);
  EXPECT_EQ(outcome.body, "{\"error\":\"the answer of status " + std::to_string(GetParam().status) + "\"}");
  EXPECT_EQ(MOXHttpExchangeDetail::Last().HTTPStatus, GetParam().status);
  EXPECT_MOXRC(MOXHttpExchangeDetail::Last().Code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpStatuses,
                         ::testing::Values(StatusCase{200, MOX_S_OK}, StatusCase{201, MOX_S_OK},
                                           StatusCase{399, MOX_S_OK}, StatusCase{400, MOX_E_HTTP_STATUS},
                                           StatusCase{401, MOX_E_HTTP_STATUS}, StatusCase{404, MOX_E_HTTP_STATUS},
                                           StatusCase{500, MOX_E_HTTP_STATUS}),
                         [](const auto& iInfo) { return "status_" + std::to_string(iInfo.param.status); });

TEST_F(HttpTasks, HandNoBufferWhenTheAnswerHasNoBody) {
  server.SetAnswer(200, "");
  const Outcome outcome = RunTask(RequestTo(URL()));
  EXPECT_MOXRC(outcome.code, MOX_S_OK);
  EXPECT_EQ(outcome.completed, 1);
  EXPECT_FALSE(outcome.hadBody);
}

TEST_F(HttpTasks, DropTheBodyUnlessTheFullAnswerIsAskedFor) {
  server.SetAnswer(200, "{\"kept\":false}");
  const Outcome outcome = RunTask(RequestTo(URL()), false);
  EXPECT_MOXRC(outcome.code, MOX_S_OK);
  EXPECT_EQ(outcome.status, 200);
  EXPECT_FALSE(outcome.hadBody);
}

TEST_F(HttpTasks, FailWithATransportErrorWhenNobodyListens) {
  const std::string url = URL();
  server.Stop();
  const Outcome outcome = RunTask(RequestTo(url));
  EXPECT_MOXRC(outcome.code, MOX_E_HTTP_TRANSPORT);
  EXPECT_EQ(outcome.completed, 1);
  EXPECT_FALSE(outcome.hadBody);
  const MOXHttpExchangeDetail& detail = MOXHttpExchangeDetail::Last();
  EXPECT_EQ(detail.URL, url);
  EXPECT_FALSE(detail.Error.empty());
  EXPECT_NE(detail.Describe().find("cannot reach " + url), std::string::npos) << detail.Describe();
}

TEST_F(HttpTasks, NeverFallBackToPlainTextWhenTlsFails) {
  const Outcome outcome = RunTask(RequestTo("https://127.0.0.1:" + std::to_string(server.Port()) + "/kpi"));
  EXPECT_MOXRC(outcome.code, MOX_E_HTTP_TRANSPORT);
  EXPECT_FALSE(outcome.hadBody);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTasks, ReuseOneConnectionForSuccessiveCalls) {
  for (int call = 0; call < 5; ++call) ASSERT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& request : requests) EXPECT_EQ(request.RemotePort, requests[0].RemotePort);
}

// A thread's handle serves every exchange of the thread: what one sets for itself (method, header
// lines, body, answer limit) must not reach the next.
TEST_F(HttpTasks, CarryNothingOfOneExchangeIntoTheNext) {
  server.SetAnswer(200, "{\"ok\":true}");
  ASSERT_MOXRC(RunTask(RequestTo(URL(), "{\"first\":1}", 1, {"SecurityContext: A.B.C"})).code, MOX_S_OK);
  ASSERT_MOXRC(RunTask(RequestTo(URL(), "{}", 0, {"SecurityContext: D.E.F"})).code, MOX_S_OK);
  ASSERT_MOXRC(RunTask(RequestTo(URL(), "", 0, {})).code, MOX_S_OK);
  HLMSysTSSetArg("HttpMaxAnswerBytes", "4");
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_E_HTTP_TOOLARGE);
  HLMSysTSClearAllArgs();
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
  ASSERT_MOXRC(RunTask(RequestTo(URL(), "{}", 0, {"SecurityContext: A.B.C", "X-Second: 2"})).code, MOX_S_OK);
  ASSERT_MOXRC(RunTask(RequestTo(URL(), "{}", 0, {"SecurityContext: A.B.C"})).code, MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[0].Method, "PUT");
  EXPECT_EQ(requests[0].Header("SecurityContext"), "A.B.C");
  EXPECT_EQ(requests[1].Method, "POST");
  EXPECT_EQ(requests[1].Header("SecurityContext"), "D.E.F");
  EXPECT_EQ(requests[1].Body, "{}");
  EXPECT_EQ(requests[2].Method, "POST");
  EXPECT_FALSE(requests[2].HasHeader("SecurityContext"));
  EXPECT_EQ(requests[2].Body, "");
  EXPECT_EQ(requests[3].Header("SecurityContext"), "R.O.S");
  EXPECT_EQ(requests[4].Header("SecurityContext"), "R.O.S");
  EXPECT_EQ(requests[5].Header("X-Second"), "2");
  EXPECT_FALSE(requests[6].HasHeader("X-Second"));
  // Each exchange's lines once, with the body's type, whatever the exchanges before sent.
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    std::size_t contexts = 0;
    std::size_t types = 0;
    for (const auto& [name, value] : requests[i].Headers) {
      contexts += name == "SecurityContext";
      types += name == "Content-Type" && value == "application/json";
    }
    EXPECT_EQ(contexts, i == 2 ? 0u : 1u);
    EXPECT_EQ(types, 1u);
    EXPECT_FALSE(requests[i].HasHeader("Expect"));
  }
}

TEST_F(HttpTasks, FollowARedirectOnTheSameSchemeKeepingThePost) {
  server.SetHandler([](const MOXTestHttpServer::Request& iRequest) {
    MOXTestHttpServer::Answer answer;
    if (iRequest.Path == "/old") {
      answer.Status = 302;
      answer.Headers = {{"Location", "/new"}};
    } else {
      answer.Body = "{\"at\":\"new\"}";
    }
    return answer;
  });
  const Outcome outcome = RunTask(RequestTo(URL("/old"), "{\"a\":1}"));
  EXPECT_MOXRC(outcome.code, MOX_S_OK);
  EXPECT_EQ(outcome.body, "{\"at\":\"new\"}");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Method, "POST");
  EXPECT_EQ(requests[1].Body, "{\"a\":1}");
}

TEST_F(HttpTasks, NeverFollowARedirectToAnotherScheme) {
  server.SetAnswer(MOXTestHttpServer::Answer{302, "", "text/plain", {{"Location", "file:///etc/passwd"}}});
  const Outcome outcome = RunTask(RequestTo(URL()));
  EXPECT_TRUE(MOXFailed(outcome.code));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpTasks, NeverFollowARedirectToAnotherServer) {
  MOXTestHttpServer elsewhere;
  const std::string otherPort = elsewhere.BaseURL() + "/kpi";
  const std::string otherHost = "http://localhost:" + std::to_string(server.Port()) + "/kpi";
  for (const std::string& location : {otherPort, otherHost}) {
    server.ClearRequests();
    server.SetAnswer(MOXTestHttpServer::Answer{307, "", "text/plain", {{"Location", location}}});
    const Outcome outcome = RunTask(RequestTo(URL(), "{}", 0, {"SecurityContext: Secret.Org.Space"}));
    EXPECT_MOXRC(outcome.code, MOX_E_HTTP_TRANSPORT) << location;
    EXPECT_EQ(server.Requests().size(), 1u) << location;
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(HttpTasks, StopFollowingRedirectsAfterAFew) {
  server.SetAnswer(MOXTestHttpServer::Answer{302, "", "text/plain", {{"Location", "/again"}}});
  const Outcome outcome = RunTask(RequestTo(URL()));
  EXPECT_MOXRC(outcome.code, MOX_E_HTTP_TRANSPORT);
  EXPECT_EQ(server.Requests().size(), 6u);
}

TEST_F(HttpTasks, GiveUpWhenTheServerDoesNotAnswerInTime) {
  HLMSysTSSetArg("HttpTimeoutMs", "100");
  // The server answers only after the client has given up, however slow the machine (bounded).
  auto gaveUp = std::make_shared<std::promise<void>>();
  server.SetHandler([answerAfter = gaveUp->get_future().share()](const MOXTestHttpServer::Request&) {
    answerAfter.wait_for(std::chrono::seconds(30));
    return MOXTestHttpServer::Answer{200, "{}", "application/json", {}};
  });
  const Outcome outcome = RunTask(RequestTo(URL()));
  gaveUp->set_value();
  EXPECT_MOXRC(outcome.code, MOX_E_HTTP_TIMEOUT);
  EXPECT_FALSE(outcome.hadBody);
}

TEST_F(HttpTasks, RefuseAnAnswerLargerThanTheLimit) {
  HLMSysTSSetArg("HttpMaxAnswerBytes", "64");
  server.SetAnswer(200, std::string(65, 'x'));
  const Outcome outcome = RunTask(RequestTo(URL()));
  EXPECT_MOXRC(outcome.code, MOX_E_HTTP_TOOLARGE);
  EXPECT_FALSE(outcome.hadBody);
  server.SetAnswer(200, std::string(64, 'x'));
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
}

// The limits are read at each exchange, from the environment when the program set none.
TEST_F(HttpTasks, ReadTheLimitsFromTheEnvironmentAtEachExchange) {
  server.SetAnswer(200, std::string(65, 'x'));
  setenv("HttpMaxAnswerBytes", "64", 1);
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_E_HTTP_TOOLARGE);
  HLMSysTSSetArg("HttpMaxAnswerBytes", "65");
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
  HLMSysTSClearArg("HttpMaxAnswerBytes");
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_E_HTTP_TOOLARGE);
  setenv("HttpMaxAnswerBytes", "not a number", 1);
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
  unsetenv("HttpMaxAnswerBytes");
  EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
}

TEST_F(HttpTasks, DeliverALargeBodyByteForByte) {
  std::string large(24 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  server.SetAnswer(200, large);
  const Outcome outcome = RunTask(RequestTo(URL()));
  ASSERT_MOXRC(outcome.code, MOX_S_OK);
  EXPECT_TRUE(outcome.body == large);
}

TEST_F(HttpTasks, KeepNoSecretInTheExchangeDetail) {
  server.SetAnswer(404, "{\"error\":\"no such result\"}");
  const std::string address = "http://someone:hunter2@127.0.0.1:" + std::to_string(server.Port()) + "/kpi";
  EXPECT_MOXRC(RunTask(RequestTo(address, "{}", 0, {"SecurityContext: Secret.Org.Space"})).code, MOX_E_HTTP_STATUS);
  const MOXHttpExchangeDetail& detail = MOXHttpExchangeDetail::Last();
  EXPECT_EQ(detail.URL, server.BaseURL() + "/kpi");
  for (const std::string& text : {detail.URL, detail.Error, detail.Describe()}) {
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
  }
  EXPECT_NE(detail.Describe().find("HTTP 404"), std::string::npos) << detail.Describe();
  // The next exchange's address replaces this one whole, shorter as it is.
  server.SetAnswer(200, "{}");
  EXPECT_MOXRC(RunTask(RequestTo(server.BaseURL() + "/k")).code, MOX_S_OK);
  EXPECT_EQ(MOXHttpExchangeDetail::Last().URL, server.BaseURL() + "/k");
}

TEST(HttpTaskRegistry, FailsTheWaitForAnUnknownTask) {
  EXPECT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(MOXUuid()), MOX_E_FAIL);
}

TEST(HttpTaskRegistry, RefusesASecondTaskUnderTheSameId) {
  auto* request = new MOXAsyncHttpRequest(RequestTo("file:///nothing"));
  const MOXUuid taskId;
  MOXAsyncTasksFactory_NG factory;
  EXPECT_MOXRC(factory._CreatePhysicalTask(taskId, request, nullptr, MOXUuid(nullptr), nullptr), MOX_S_OK);
  EXPECT_MOXRC(factory._CreatePhysicalTask(taskId, request, nullptr, MOXUuid(nullptr), nullptr), MOX_E_FAIL);
  EXPECT_MOXRC(factory._CreatePhysicalTask(MOXUuid(), nullptr, nullptr, MOXUuid(nullptr), nullptr), MOX_E_POINTER);
  request->Release();
  EXPECT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(taskId), MOX_E_HTTP_REFUSED);
  EXPECT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(taskId), MOX_E_FAIL);
}

// Tasks waiting together each run their own request, whatever the order they are run in and
// whichever ran before them on the thread.
TEST_F(HttpTasks, RunEachWaitingTaskWithItsOwnRequest) {
  MOXAsyncTasksFactory_NG factory;
  const auto add = [&](const MOXUuid& iId, const std::string& iPath) {
    auto* request = new MOXAsyncHttpRequest(RequestTo(URL(iPath)));
    EXPECT_MOXRC(factory._CreatePhysicalTask(iId, request, nullptr, MOXUuid(nullptr), nullptr), MOX_S_OK);
    request->Release();
  };
  const MOXUuid first, second, third;
  add(first, "/first");
  ASSERT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(first), MOX_S_OK);
  add(second, "/second");
  add(third, "/third");
  auto* again = new MOXAsyncHttpRequest(RequestTo(URL()));
  EXPECT_MOXRC(factory._CreatePhysicalTask(second, again, nullptr, MOXUuid(nullptr), nullptr), MOX_E_FAIL);
  again->Release();
  ASSERT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(third), MOX_S_OK);
  ASSERT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(second), MOX_S_OK);
  EXPECT_MOXRC(MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(first), MOX_E_FAIL);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Path, "/first");
  EXPECT_EQ(requests[1].Path, "/third");
  EXPECT_EQ(requests[2].Path, "/second");
}

TEST(HttpAnswerBuffer, ReadsExactlyTheBytesItHolds) {
  auto* buffer = new MOXSysMultiBuffer(std::string("a\0b\xff", 4));
  std::size_t size = 0;
  buffer->GetSize(size);
  EXPECT_EQ(size, 4u);
  char memory[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  std::size_t read = 0;
  EXPECT_MOXRC(buffer->Read(1, memory, 8, read), MOX_S_OK);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(std::string(memory, 4), std::string("\0b\xff\x01", 4));
  EXPECT_MOXRC(buffer->Read(5, memory, 1, read), MOX_E_FAIL);
  EXPECT_EQ(read, 0u);
  buffer->Release();
}

TEST(HttpFatalError, PrintsTheConditionFileAndLineThenAborts) {
  EXPECT_DEATH(MOXFatalErrorSimple("iContext._CtxExtension", "MOXAsyncTaskContext_NG.h", 161),
               "iContext\\._CtxExtension \\(MOXAsyncTaskContext_NG\\.h:161\\)");
}
