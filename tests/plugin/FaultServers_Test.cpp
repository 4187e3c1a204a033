// Servers on 127.0.0.1 that misbehave on purpose, reached through the plugin's services (create,
// attach, delete and the attached results query): each
// fault gives a negative result code or the right result, never a crash or a hang, and the caller's
// data is what the failure tables promise.
#include <memory>
#include <string>
#include <vector>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXScriptedHttpServer.h"
#include "MOXServicesTest.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

constexpr const char* kResponsePrefix = "[D] MOXDesignQualityResultServices - AttachDesignQualityResult response ";
constexpr const char* kContent = R"({"T":{"physicalid":"T"}})";

using Step = MOXScriptedHttpServer::Step;
using Incoming = MOXScriptedHttpServer::Incoming;

std::string Chunked(const std::vector<std::string>& iChunks) {
  std::string text = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[32];
  for (const std::string& chunk : iChunks) {
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    text += size + chunk + "\r\n";
  }
  return text + "0\r\n\r\n";
}

struct FaultCase {
  const char* mName;
  MOXScriptedHttpServer::Script mScript;  // null: nobody listens at the address
  std::vector<std::pair<const char*, const char*>> mArguments;
  MOXResult mCode;
  std::string (*mAnswer)();  // what the call hands back as the server's answer
};

void PrintTo(const FaultCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

// Made when a test asks for it: the program does not carry 100 MB for every test.
const std::string& HundredMegabytes() {
  static const std::string text(std::size_t{100} << 20, 'x');
  return text;
}
const std::string kInvalidUTF8 = "{\"a\":\"\xff\xfe\xc3(\xed\xa0\x80\"}";
std::string Empty() { return ""; }

std::vector<FaultCase> FaultCases() {
  return {
      {"ConnectionRefused", nullptr, {}, MOX_E_HTTP_TRANSPORT, Empty},
      {"AcceptsAndNeverAnswers", [](const Incoming&) { return Step{"", false, true}; }, {{"HttpTimeoutMs", "300"}},
       MOX_E_HTTP_TIMEOUT, Empty},
      {"Status500WithABody",
       [](const Incoming&) { return Step{MOXScriptedHttpServer::Answer(500, R"({"error":"down"})"), false, false}; },
       {}, MOX_E_HTTP_STATUS, [] { return std::string(R"({"error":"down"})"); }},
      {"BodyCutShort",
       [](const Incoming&) {
         return Step{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"cut\":", true, false};
       },
       {}, MOX_E_HTTP_TRANSPORT, Empty},
      {"ChunkedAnswer",
       [](const Incoming&) { return Step{Chunked({"{\"action\":", "\"connect\",", "\"connected\":true}"}), false, false}; },
       {}, MOX_S_OK, [] { return std::string(R"({"action":"connect","connected":true})"); }},
      {"StatusLineOnlyThenClose", [](const Incoming&) { return Step{"HTTP/1.1 200 OK\r\n", true, false}; }, {},
       MOX_E_HTTP_TRANSPORT, Empty},
      {"NotHttpAtAll", [](const Incoming&) { return Step{"garbage\r\n\r\n", true, false}; }, {},
       MOX_E_HTTP_TRANSPORT, Empty},
      {"InvalidUTF8Answer",
       [](const Incoming&) { return Step{MOXScriptedHttpServer::Answer(200, kInvalidUTF8), false, false}; }, {},
       MOX_S_OK, [] { return MOXUnicodeString().BuildFromUTF8(kInvalidUTF8.data(), kInvalidUTF8.size()).UTF8(); }},
      {"HundredMegabyteAnswerOverALowerLimit",
       [](const Incoming&) { return Step{MOXScriptedHttpServer::Answer(200, HundredMegabytes()), false, false}; },
       {{"HttpMaxAnswerBytes", "1048576"}}, MOX_E_HTTP_TOOLARGE, Empty},
      {"HundredMegabyteAnswer",
       [](const Incoming&) { return Step{MOXScriptedHttpServer::Answer(200, HundredMegabytes()), false, false}; }, {},
       MOX_S_OK, [] { return HundredMegabytes(); }},
  };
}

// The plugin over the small session, with the server address and security context that a host sets.
class FaultServerTest : public MOXSessionServicesTest {
 protected:
  void SetUp() override {
    MOXSessionServicesTest::SetUp();
    mTrace = std::make_unique<MOXPluginTrace>();
  }

  // The answers that the attach traced, in order.
  std::vector<std::string> TracedAnswers() const {
    std::vector<std::string> answers;
    for (const std::string& line : mTrace->Lines())
      if (line.starts_with(kResponsePrefix)) answers.push_back(line.substr(std::string(kResponsePrefix).size()));
    return answers;
  }

  std::unique_ptr<MOXPluginTrace> mTrace;
};

class FaultServers : public FaultServerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultServers, FailOrSucceedAsTheAnswerSaysAndKeepTheCallersData) {
  const FaultCase& c = GetParam();
  std::unique_ptr<MOXScriptedHttpServer> server;
  if (c.mScript) server = std::make_unique<MOXScriptedHttpServer>(c.mScript);
  const std::string url =
      server ? server->BaseURL() : "http://127.0.0.1:" + std::to_string(MOXScriptedHttpServer::UnusedPort());
  HLMSysTSSetArg("Url", url.c_str());
  for (const auto& [name, value] : c.mArguments) HLMSysTSSetArg(name, value);

  // Create: the caller's title receives the new name and the handle the result, whatever the call gave.
  MOXUnicodeString title;
  MOXIDesignQualityResult_var result;
  EXPECT_MOXRC(mServices->CreateDesignQualityResult(title, MOXUnicodeString("W"), MOXUnicodeString(kContent), result),
               c.mCode);
  ASSERT_TRUE(!!result);
  MOXUnicodeString name, revision, content;
  result->GetName(name);
  result->GetRevision(revision);
  result->GetDesignQualityResultContent(content);
  EXPECT_FALSE(title.IsEmpty());
  EXPECT_EQ(name.UTF8(), title.UTF8());
  EXPECT_EQ(revision.UTF8(), "A");
  EXPECT_EQ(content.UTF8(), kContent);

  // Attach: the context stays set and the answer traced is the one that arrived, or empty.
  const MOXBaseUnknown_var object(Object("T"));
  mTrace->Clear();
  EXPECT_MOXRC(mServices->AttachDesignQualityResult(object, result), c.mCode);
  MOXBaseUnknown_var context;
  result->GetContext(context);
  EXPECT_TRUE(context.get() == object.get());
  const std::vector<std::string> answers = TracedAnswers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0] == c.mAnswer()) << "traced answer of " << answers[0].size() << " bytes";

  EXPECT_MOXRC(mServices->DeleteDesignQualityResult(result), c.mCode);

  // Query: without an answer the caller's list stays as it was; any answer replaces it (none of
  // these is a "print" answer, so nothing is listed).
  MOXListValMOXIDesignQualityResult_var list;
  list.Append(result);
  EXPECT_MOXRC(mServices->GetListOfAttachedDesignQualityResult(object, nullptr, MOXUnicodeString(""), list), c.mCode);
  EXPECT_EQ(list.Size(), c.mAnswer().empty() ? 1 : 0);
  if (server) {
    EXPECT_EQ(server->Requests(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultServers, ::testing::ValuesIn(FaultCases()),
                         [](const auto& iInfo) { return std::string(iInfo.param.mName); });

// A server that drops a kept-alive connection between two calls: the next call still gets through.
struct DroppedConnectionCase {
  const char* mName;
  MOXScriptedHttpServer::Script mScript;
};

void PrintTo(const DroppedConnectionCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

const DroppedConnectionCase kDroppedConnectionCases[] = {
    // Keep-alive announced, then the connection closed right after the answer.
    {"ClosedAfterTheAnswer",
     [](const Incoming&) { return Step{MOXScriptedHttpServer::Answer(200, "{}"), true, false}; }},
    // The kept connection is closed when the next request arrives on it, before any answer.
    {"ClosedWhenTheNextRequestArrives",
     [](const Incoming& iIn) {
       return iIn.NumberOnConnection > 1 ? Step{"", true, false}
                                         : Step{MOXScriptedHttpServer::Answer(200, "{}"), false, false};
     }},
};

class DroppedConnections : public FaultServerTest, public ::testing::WithParamInterface<DroppedConnectionCase> {};

TEST_P(DroppedConnections, LetTheNextCallThrough) {
  MOXScriptedHttpServer server(GetParam().mScript);
  HLMSysTSSetArg("Url", server.BaseURL().c_str());
  for (int call = 1; call <= 3; ++call) {
    MOXUnicodeString title;
    MOXIDesignQualityResult_var result;
    EXPECT_MOXRC(mServices->CreateDesignQualityResult(title, MOXUnicodeString(""), MOXUnicodeString(kContent), result),
                 MOX_S_OK)
        << "call " << call;
  }
  EXPECT_EQ(server.Connections(), 3);
}

INSTANTIATE_TEST_SUITE_P(Faults, DroppedConnections, ::testing::ValuesIn(kDroppedConnectionCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.mName); });

}  // namespace
