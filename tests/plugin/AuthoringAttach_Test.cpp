// Attach and create-and-attach through the services component, with objects of a loaded session.
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXHostFaults.h"
#include "MOXICkeObject.h"
#include "MOXIInstance.h"
#include "MOXImplementation.h"
#include "MOXPluginSupport.h"
#include "MOXSessionFixture.h"
#include "MOXTestHttpServer.h"
#include "MOXCaseName.h"
#include "MOXTestSupport.h"
#include "MOXTrace.h"

namespace {

// An object from outside the session: it offers what its template arguments say, with the
// attributes it is given, and has no physical id.
template <class... Interfaces>
class ForeignObject : public MOXImplementation<Interfaces...> {
 public:
  // The attributes given here are the whole set: leaving one out of the map is how a test gets an
  // object that lacks it.
  explicit ForeignObject(std::map<std::string, std::string> iAttributes) : mAttributes(std::move(iAttributes)) {}
  MOXResult GetLabel(MOXUnicodeString& oLabel) {
    oLabel = "foreign";
    return MOX_S_OK;
  }
  MOXResult GetPLMType(MOXUnicodeString& oType) {
    oType = "PLMCoreReference";
    return MOX_S_OK;
  }
  // An unknown name fails and leaves oText as it was, so a missing attribute differs from one with
  // an empty value.
  MOXResult GetAttributeText(const MOXUnicodeString& iName, MOXUnicodeString& oText) {
    const auto found = mAttributes.find(iName.UTF8());
    if (found == mAttributes.end()) return MOX_E_FAIL;
    oText = found->second.c_str();
    return MOX_S_OK;
  }

 private:
  std::map<std::string, std::string> mAttributes;
};

// An instance that offers no knowledge interface, so attaching it fails on that ground.
class ForeignInstance final : public ForeignObject<MOXIInstance> {
  using ForeignObject::ForeignObject;
};
// The opposite gap: a knowledge object with attributes that is no instance.
class ForeignCkeObject final : public ForeignObject<MOXICkeObject> {
  using ForeignObject::ForeignObject;
};
// Offers both interfaces, so it can be attached; what it lacks is a physical id.
class ForeignPart final : public ForeignObject<MOXIInstance, MOXICkeObject> {
  using ForeignObject::ForeignObject;
};

// The default attributes are the two that attaching asks for. A test that wants one missing passes
// its own map, which replaces the defaults rather than adding to them.
template <class T>
MOXBaseUnknown_var Make(std::map<std::string, std::string> iAttributes = {{"revision", "A"},
                                                                          {"PLM_ExternalID", "Foreign"}}) {
  T* object = new T(std::move(iAttributes));
  return MOXBaseUnknown_var::Adopt(object ? object->AsBase() : nullptr);
}

constexpr const char* kAttachLine = "[D] MOXDesignQualityResultServices - AttachDesignQualityResult";
// The body follows directly, with no blank between, whereas the response line ends in one. Both
// begin with the text of kAttachLine, so the tests compare whole lines, not beginnings.
constexpr const char* kSendingLine = "[D] MOXDesignQualityResultServices - AttachDesignQualityResult Sending request";
constexpr const char* kResponseLine = "[D] MOXDesignQualityResultServices - AttachDesignQualityResult response ";
constexpr const char* kCreateLine = "[D] MOXDesignQualityResultServices - CreateDesignQualityResult";

// Each test gets a loaded session, a test server whose address the plugin is given, and a named
// result of revision A that is ready to attach. The server records the requests and the trace
// records the lines, and most checks compare the two.
class Attaching : public MOXSessionFixture {
 protected:
  void SetUp() override {
    MOXSessionFixture::SetUp();
    ASSERT_TRUE(MOXLoadPlugin());
    HLMSysTSSetArg("Url", server.BaseURL().c_str());
    MOXAdpPublicSecurityServices::SetSecurityContext("Designer.Acme.Standard", "alice");
    services = MOXMakeServices();
    ASSERT_TRUE(services);
    result = MOXMakeResult();
    ASSERT_TRUE(result);
    result->SetName("3f2a9c1e-0000-4000-8000-000000000001");
    result->SetRevision("A");
    // Setting up may write lines too; from here on the trace holds only what the test causes.
    trace.Clear();
  }
  // Faults, arguments and security parameters are set through global functions and would otherwise
  // carry over into the next test. They are reset before the session is taken down.
  void TearDown() override {
    MOXHostFaults::ClearAll();
    HLMSysTSClearAllArgs();
    MOXAdpPublicSecurityServices::ClearSecurityParameters();
    MOXSessionFixture::TearDown();
  }
  std::vector<std::string> ServiceLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : trace.Lines())
      if (line.rfind("[D] MOXDesignQualityResultServices - ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // Starts from an empty handle, so a result without a context gives null.
  MOXBaseUnknown_var ContextOf(const MOXIDesignQualityResult_var& iResult) const {
    MOXBaseUnknown_var context;
    iResult->GetContext(context);
    return context;
  }

  MOXTestHttpServer server;
  MOXPluginTrace trace;
  MOXIDesignQualityResultServices_var services;
  MOXIDesignQualityResult_var result;
};

}  // namespace

// A result is connected by name and revision, not by an id of its own; only the object it goes to
// is given by its physical id. The members are compared by position, so their order in the body is
// fixed as well.
TEST_F(Attaching, SendsTheConnectBodyWithThePhysicalIdAndTracesBothWays) {
  server.SetAnswer(200, "{\"connected\":true}");
  const MOXBaseUnknown_var top(Object("T"));
  ASSERT_MOXRC(services->AttachDesignQualityResult(top, result), MOX_S_OK);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].BodyMemberNames(),
            (std::vector<std::string>{"action", "name", "revision", "type", "relName", "toId", "delimiter"}));
  const auto members = requests[0].BodyMembers();
  ASSERT_EQ(members.size(), 7u) << requests[0].Body;
  const std::vector<std::string> values{"connect", "3f2a9c1e-0000-4000-8000-000000000001", "A", "DesignQualityResult",
                                        "DesignQualityResultToReference", "T", ";"};
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(members[i].Text, values[i]) << members[i].Name;
  EXPECT_EQ(ServiceLines(), (std::vector<std::string>{kAttachLine, kSendingLine + requests[0].Body,
                                                       std::string(kResponseLine) + "{\"connected\":true}"}));
  EXPECT_TRUE(equal_to(ContextOf(result), top));
}

// A missing physical id is not an error here: the request goes out with an empty toId and the call
// succeeds. Compare the case "not an instance" in the failure table, which sends nothing.
TEST_F(Attaching, SendsAnEmptyToIdForAnObjectWithoutPhysicalId) {
  ASSERT_MOXRC(services->AttachDesignQualityResult(Make<ForeignPart>(), result), MOX_S_OK);
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto members = server.Requests()[0].BodyMembers();
  ASSERT_EQ(members.size(), 7u);
  EXPECT_EQ(members[5].Name, "toId");
  EXPECT_EQ(members[5].Text, "");
}

// The context is set before the request and is not taken back when the server refuses, so after a
// failure the result still points at the object it was not connected to.
TEST_F(Attaching, TracesTheErrorAnswerAndKeepsTheContextWhenTheCallFails) {
  server.SetAnswer(500, "{\"error\":\"no such reference\"}");
  const MOXBaseUnknown_var top(Object("T"));
  EXPECT_MOXRC(services->AttachDesignQualityResult(top, result), MOX_E_HTTP_STATUS);
  const std::vector<std::string> lines = ServiceLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], std::string(kResponseLine) + "{\"error\":\"no such reference\"}");
  EXPECT_TRUE(equal_to(ContextOf(result), top));
}

// The request is traced before it is sent, so its line is there even when the transport fails; the
// response line then has nothing after its blank.
TEST_F(Attaching, TracesAnEmptyAnswerWhenNobodyListens) {
  server.Stop();
  EXPECT_MOXRC(services->AttachDesignQualityResult(MOXBaseUnknown_var(Object("T")), result), MOX_E_HTTP_TRANSPORT);
  const std::vector<std::string> lines = ServiceLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], kResponseLine);
}

// Declared ahead because the case struct names the fixture in a function type, while the fixture
// needs the complete struct as its parameter type.
class AttachFailures;

struct AttachFailureCase {
  const char* what;
  // A function rather than a ready object: the table is built before any fixture exists, and
  // session objects can be looked up only after SetUp.
  std::function<MOXBaseUnknown_var(const AttachFailures&)> object;
  std::function<void()> fault;
  bool contextSet;  // the result's context is the object afterwards
};
MOX_PRINTS_CASE_AS(AttachFailureCase, iCase.what)

class AttachFailures : public Attaching, public ::testing::WithParamInterface<AttachFailureCase> {
 public:
  // Public, because the functions returned by Session call it from outside the class.
  MOXBaseUnknown_var SessionObject(const char* iPhysicalId) const { return MOXBaseUnknown_var(Object(iPhysicalId)); }
};

// The earlier context is an object of its own, so the last check can tell whether attaching
// replaced it. For the null object the context is expected to become null as well.
TEST_P(AttachFailures, SendNothing) {
  const MOXBaseUnknown_var object = GetParam().object(*this);
  const MOXBaseUnknown_var earlier = Make<ForeignPart>();
  result->SetContext(earlier);
  // Raised last: a fault that fails the next allocation would otherwise be used up by making the
  // object or the earlier context.
  GetParam().fault();
  EXPECT_MOXRC(services->AttachDesignQualityResult(object, result), static_cast<MOXResult>(0x80004005u));
  MOXHostFaults::ClearAll();
  EXPECT_TRUE(server.Requests().empty());
  // The first line is traced in every case, the sending line in none, so each failure comes before
  // the request is announced.
  EXPECT_EQ(ServiceLines(), std::vector<std::string>{kAttachLine});
  EXPECT_TRUE(equal_to(ContextOf(result), GetParam().contextSet ? object : earlier));
}

namespace {
auto Session(const char* iPhysicalId) {
  return [iPhysicalId](const AttachFailures& iFixture) { return iFixture.SessionObject(iPhysicalId); };
}
auto NoFault = [] {};
}  // namespace

// The flag at the end of a case shows how far attaching got. Only a failure to make the utilities
// comes before the context is set; the missing interfaces, the missing attributes and the failed
// creation of the rules utilities are all noticed after it.
INSTANTIATE_TEST_SUITE_P(
    Failures, AttachFailures,
    ::testing::Values(
        AttachFailureCase{"utilities not made", Session("T"), [] { MOXHostFaults::FailNextAllocations(1); }, false},
        AttachFailureCase{"null object", [](const AttachFailures&) { return MOXBaseUnknown_var(); }, NoFault, true},
        AttachFailureCase{"not a knowledge object", [](const AttachFailures&) { return Make<ForeignInstance>(); },
                          NoFault, true},
        AttachFailureCase{"no revision attribute", Session("R3"), NoFault, true},
        AttachFailureCase{"no attributes at all", Session("I4"), NoFault, true},
        AttachFailureCase{"no external id attribute",
                          [](const AttachFailures&) { return Make<ForeignPart>({{"revision", "A"}}); }, NoFault,
                          true},
        AttachFailureCase{"rules utilities not created", Session("T"),
                          [] {
                            MOXHostFaults::SetCreationFault("MOXKweQualityRulesUtilities",
                                                            MOXCreationFault::NoObject);
                          },
                          true},
        AttachFailureCase{"rules utilities not created but success", Session("T"),
                          [] {
                            // Creation reports success here but hands over no object. The outcome
                            // must match the case above, so the success code alone is not enough
                            // to go on.
                            MOXHostFaults::SetCreationFault("MOXKweQualityRulesUtilities",
                                                            MOXCreationFault::NoObjectButSuccess);
                          },
                          true},
        AttachFailureCase{"not an instance", [](const AttachFailures&) { return Make<ForeignCkeObject>(); },
                          NoFault, true}),
    MOXCaseNameByWhat);

// Unlike deletion, which throws for a null result, attaching returns a failure code, after tracing
// its first line.
TEST_F(Attaching, RefusesANullResultBeforeTouchingAnything) {
  EXPECT_MOXRC(services->AttachDesignQualityResult(MOXBaseUnknown_var(Object("T")), MOXIDesignQualityResult_var()),
               static_cast<MOXResult>(0x80004005u));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(ServiceLines(), std::vector<std::string>{kAttachLine});
}

// One name has to run through both requests: it is made during creation, handed out as the title
// because that was empty, and used again to connect.
TEST_F(Attaching, CreateAndAttachConnectsTheResultItCreatedUnderOneName) {
  MOXUnicodeString title;
  MOXIDesignQualityResult_var created;
  ASSERT_MOXRC(services->CreateAndAttachDesignQualityResult(title, "ref", "{}", MOXBaseUnknown_var(Object("R1")),
                                                            created),
               MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string name = requests[0].BodyString("name");
  EXPECT_EQ(requests[0].BodyString("action"), "create");
  // The attributes alternate between names and values, so item 1 is the value of Title.
  EXPECT_EQ(requests[0].BodyMembers().at(5).Items.at(1), name);
  EXPECT_EQ(title.UTF8(), name);
  EXPECT_EQ(requests[1].BodyString("action"), "connect");
  EXPECT_EQ(requests[1].BodyString("name"), name);
  EXPECT_EQ(requests[1].BodyString("toId"), "R1");
  const std::vector<std::string> lines = ServiceLines();
  // One line for the creation, then the three of the attachment: start, request and response.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], kCreateLine);
  EXPECT_EQ(lines[1], kAttachLine);
}

// The object lacks the knowledge interface, so only the create request is sent. Nothing is undone:
// the caller gets the attachment's error together with the created result, whose name identifies
// what the server was asked to create.
TEST_F(Attaching, CreateAndAttachReportsAFailedAttachmentAndKeepsTheResult) {
  MOXUnicodeString title("t");
  MOXIDesignQualityResult_var created;
  EXPECT_MOXRC(services->CreateAndAttachDesignQualityResult(title, "ref", "{}", Make<ForeignInstance>(), created),
               static_cast<MOXResult>(0x80004005u));
  ASSERT_EQ(server.Requests().size(), 1u);
  ASSERT_TRUE(created);
  MOXUnicodeString name;
  created->GetName(name);
  EXPECT_EQ(name.UTF8(), server.Requests()[0].BodyString("name"));
}
