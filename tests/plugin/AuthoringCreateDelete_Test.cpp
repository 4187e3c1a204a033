// Create, delete and create-and-attach through the services component, checked at a test server.
#include <functional>
#include <string>
#include <vector>
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXHostFaults.h"
#include "MOXNullHandleError.h"
#include "MOXPluginSupport.h"
#include "MOXServicesTest.h"
#include "MOXTestHttpServer.h"
#include "MOXCaseName.h"
#include "MOXTestSupport.h"

namespace {

using Member = MOXTestHttpServer::Request::Member;

class Authoring : public MOXServicesTest {
 protected:
  // The base class makes the server and the services first; clearing afterwards removes whatever
  // that traced.
  void SetUp() override {
    MOXServicesTest::SetUp();
    mTrace.Clear();
  }
  // The services' own lines (the result object writes lines of its own).
  std::vector<std::string> ServiceLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : mTrace.Lines())
      if (line.rfind("[D] MOXDesignQualityResultServices - ", 0) == 0) lines.push_back(line);
    return lines;
  }
  static std::string Text(const MOXUnicodeString& iText) { return iText.UTF8(); }
  // Needs a handle that is set, since it calls through it.
  static std::string NameOf(const MOXIDesignQualityResult_var& iResult) {
    MOXUnicodeString name;
    iResult->GetName(name);
    return name.UTF8();
  }
};

constexpr const char* kCreateLine = "[D] MOXDesignQualityResultServices - CreateDesignQualityResult";

// Accepts 36 characters grouped 8-4-4-4-12, with dashes at positions 8, 13, 18 and 23 and
// hexadecimal digits elsewhere. The comparison rejects both a missing dash and one in the wrong
// place. Letter case does not matter.
bool IsIdentifierText(const std::string& iText) {
  if (iText.size() != 36) return false;
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (iText[i] == '-')) return false;
    // The cast is needed because isxdigit is undefined for negative values, which a plain char may
    // have for bytes above 127.
    if (!dash && !std::isxdigit(static_cast<unsigned char>(iText[i]))) return false;
  }
  return true;
}

}  // namespace

// The name is not chosen by the caller: the service makes an identifier, sends it, and sets it on
// the result it returns.
TEST_F(Authoring, CreateSendsTheCreateBodyAndHandsBackTheResultItNamed) {
  MOXUnicodeString title("Front axle check");
  MOXIDesignQualityResult_var result;
  ASSERT_MOXRC(services->CreateDesignQualityResult(title, "profile-weak-ref", "{\"elements\":{}}", result), MOX_S_OK);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::vector<Member> members = requests[0].BodyMembers();
  EXPECT_EQ(requests[0].BodyMemberNames(),
            (std::vector<std::string>{"action", "name", "revision", "type", "policy", "attributes"}));
  ASSERT_EQ(members.size(), 6u);
  EXPECT_EQ(members[0].Text, "create");
  EXPECT_TRUE(IsIdentifierText(members[1].Text)) << members[1].Text;
  EXPECT_EQ(members[2].Text, "A");
  EXPECT_EQ(members[3].Text, "DesignQualityResult");
  EXPECT_EQ(members[4].Text, "DesignQualityResultPolicy");
  EXPECT_EQ(members[5].Items, (std::vector<std::string>{"Title", "Front axle check", "DesignQualityResultContent",
                                                        "{\"elements\":{}}", "PLMProfileWeakRef", "profile-weak-ref"}));
  EXPECT_EQ(Text(title), "Front axle check");

  ASSERT_TRUE(result);
  MOXUnicodeString revision, content, resultTitle, weakRef;
  result->GetRevision(revision);
  result->GetDesignQualityResultContent(content);
  result->GetTitle(resultTitle);
  result->GetPLMProfileWeakRef(weakRef);
  EXPECT_EQ(NameOf(result), members[1].Text);
  EXPECT_EQ(Text(revision), "A");
  EXPECT_EQ(Text(content), "{\"elements\":{}}");
  // Title and weak reference travel in the request but are not set on the returned result, which
  // carries just name, revision and content.
  EXPECT_EQ(Text(resultTitle), "");
  EXPECT_EQ(Text(weakRef), "");
  EXPECT_EQ(ServiceLines(), std::vector<std::string>{kCreateLine});
}

// The title is passed in and out. An empty one is replaced by the new name before the request is
// built, so the caller and the server see the same text.
TEST_F(Authoring, CreateGivesAnEmptyTitleTheNewName) {
  MOXUnicodeString title;
  MOXIDesignQualityResult_var result;
  ASSERT_MOXRC(services->CreateDesignQualityResult(title, "", "{}", result), MOX_S_OK);
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  const std::string name = request.BodyString("name");
  EXPECT_TRUE(IsIdentifierText(name));
  EXPECT_EQ(Text(title), name);
  ASSERT_EQ(request.BodyMembers().size(), 6u);
  EXPECT_EQ(request.BodyMembers()[5].Items[1], name);
}

// Equal arguments must not give equal names, since name and revision are what later identify a
// result to delete or connect.
TEST_F(Authoring, CreateNamesEveryResultAnew) {
  MOXIDesignQualityResult_var first, second;
  MOXUnicodeString title("Same title");
  ASSERT_MOXRC(services->CreateDesignQualityResult(title, "", "{}", first), MOX_S_OK);
  ASSERT_MOXRC(services->CreateDesignQualityResult(title, "", "{}", second), MOX_S_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].BodyString("name"), requests[1].BodyString("name"));
  EXPECT_NE(NameOf(first), NameOf(second));
}

TEST_F(Authoring, CreateCarriesAnyTextIntact) {
  // Covers what JSON has to escape (quotes, backslashes, control characters) and UTF-8 sequences
  // of two, three and four bytes. The blank after \x07 is part of the text. The test compares the
  // decoded members, so the way a character is escaped is left open.
  const std::string awkward = "Say \"hi\" \\ back\\slash \xc3\xa9t\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x94\xa7 tab\t"
                              "nl\n cr\r bell\x07 nul-free end/";
  MOXUnicodeString title{std::string(awkward)};
  MOXIDesignQualityResult_var result;
  ASSERT_MOXRC(services->CreateDesignQualityResult(title, "weak \"ref\"", MOXUnicodeString(std::string(awkward)), result),
               MOX_S_OK);
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto members = server.Requests()[0].BodyMembers();
  ASSERT_EQ(members.size(), 6u) << server.Requests()[0].Body;
  EXPECT_EQ(members[5].Items, (std::vector<std::string>{"Title", awkward, "DesignQualityResultContent", awkward,
                                                        "PLMProfileWeakRef", "weak \"ref\""}));
}

// The three flags follow the order of the work: the title receives the name first, then the
// caller's handle gets the new result, then the request is sent. A failure leaves the earlier
// steps in place and the later ones undone.
struct CreateFailureCase {
  const char* what;
  std::function<void(MOXTestHttpServer&)> arrange;
  MOXResult code;
  bool sent;
  bool titleGetsName;   // the empty title has received the identifier text
  bool handleReplaced;  // the caller's handle holds a new result
};
MOX_PRINTS_CASE_AS(CreateFailureCase, iCase.what)

class AuthoringCreateFailures : public Authoring, public ::testing::WithParamInterface<CreateFailureCase> {};

TEST_P(AuthoringCreateFailures, LeaveWhatTheTableSays) {
  MOXIDesignQualityResult_var earlier = MOXMakeResult();
  earlier->SetName("earlier");
  // Starts as a second handle to the same object, so inequality afterwards means that the service
  // put another result into it.
  MOXIDesignQualityResult_var result = earlier;
  MOXUnicodeString title;
  mTrace.Clear();
  // Comes after the earlier result is made, because the faults would otherwise hit MOXMakeResult.
  GetParam().arrange(server);
  EXPECT_MOXRC(services->CreateDesignQualityResult(title, "ref", "{}", result), GetParam().code);
  MOXHostFaults::ClearAll();

  EXPECT_EQ(server.Requests().size(), GetParam().sent ? 1u : 0u);
  EXPECT_EQ(IsIdentifierText(Text(title)), GetParam().titleGetsName) << Text(title);
  if (!GetParam().titleGetsName) {
    EXPECT_EQ(Text(title), "");
  }
  EXPECT_EQ(!equal_to(result, earlier), GetParam().handleReplaced);
  if (GetParam().handleReplaced) {
    ASSERT_TRUE(result);
    MOXUnicodeString revision;
    result->GetRevision(revision);
    EXPECT_EQ(Text(revision), "A");
    EXPECT_TRUE(IsIdentifierText(NameOf(result)));
    // With the server stopped no request is recorded, so there is no sent name to compare with.
    if (GetParam().sent) {
      EXPECT_EQ(NameOf(result), server.Requests().at(0).BodyString("name"));
    }
  }
  EXPECT_EQ(ServiceLines(), std::vector<std::string>{kCreateLine});
}

// From top to bottom the cases fail later and later: before the name exists, when the result is to
// be created, and at the call itself. After a failed call the caller keeps a new result although
// the server did not confirm it.
INSTANTIATE_TEST_SUITE_P(
    Failures, AuthoringCreateFailures,
    ::testing::Values(
        CreateFailureCase{"utilities not made", [](MOXTestHttpServer&) { MOXHostFaults::FailNextAllocations(1); },
                          static_cast<MOXResult>(0x80004005u), false, false, false},
        CreateFailureCase{"result component not created",
                          [](MOXTestHttpServer&) {
                            MOXHostFaults::SetCreationFault("MOXDesignQualityResult", MOXCreationFault::NoObject);
                          },
                          static_cast<MOXResult>(0x80004005u), false, true, false},
        CreateFailureCase{"result component not created but success",
                          [](MOXTestHttpServer&) {
                            MOXHostFaults::SetCreationFault("MOXDesignQualityResult",
                                                            MOXCreationFault::NoObjectButSuccess);
                          },
                          static_cast<MOXResult>(0x80004005u), false, true, false},
        CreateFailureCase{"server error", [](MOXTestHttpServer& ioServer) { ioServer.SetAnswer(500, "{}"); },
                          MOX_E_HTTP_STATUS, true, true, true},
        CreateFailureCase{"nobody listening", [](MOXTestHttpServer& ioServer) { ioServer.Stop(); },
                          MOX_E_HTTP_TRANSPORT, false, true, true}),
    MOXCaseNameByWhat);

// Name and revision are read from the result and sent as they are; a revision other than A shows
// that the value is not fixed. Deletion writes no line of its own before the request line, unlike
// creation and attachment.
TEST_F(Authoring, DeleteSendsTheDeleteBodyAndTracesIt) {
  MOXIDesignQualityResult_var result = MOXMakeResult();
  result->SetName("3f2a9c1e-0000-4000-8000-000000000001");
  result->SetRevision("B");
  mTrace.Clear();
  ASSERT_MOXRC(services->DeleteDesignQualityResult(result), MOX_S_OK);
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  const auto members = request.BodyMembers();
  ASSERT_EQ(members.size(), 4u) << request.Body;
  EXPECT_EQ(request.BodyMemberNames(), (std::vector<std::string>{"action", "name", "revision", "type"}));
  EXPECT_EQ(members[0].Text, "delete");
  EXPECT_EQ(members[1].Text, "3f2a9c1e-0000-4000-8000-000000000001");
  EXPECT_EQ(members[2].Text, "B");
  EXPECT_EQ(members[3].Text, "DesignQualityResult");
  EXPECT_EQ(ServiceLines(), std::vector<std::string>{
                                "[D] MOXDesignQualityResultServices - DeleteDesignQualityResult Sending request" +
                                request.Body});
}

struct DeleteFailureCase {
  const char* what;
  const char* name;
  const char* revision;
  // 0 injects no fault; 1 makes the next allocation fail.
  int failAllocations;
  // Tells whether the failure came after the request line was traced. Empty names and revisions
  // are refused before it.
  bool traced;
};
MOX_PRINTS_CASE_AS(DeleteFailureCase, iCase.what)

class AuthoringDeleteFailures : public Authoring, public ::testing::WithParamInterface<DeleteFailureCase> {};

TEST_P(AuthoringDeleteFailures, SendNothing) {
  MOXIDesignQualityResult_var result = MOXMakeResult();
  result->SetName(GetParam().name);
  result->SetRevision(GetParam().revision);
  mTrace.Clear();
  // Raised once the result is made and filled, so the failing allocation belongs to the deletion.
  MOXHostFaults::FailNextAllocations(GetParam().failAllocations);
  EXPECT_MOXRC(services->DeleteDesignQualityResult(result), static_cast<MOXResult>(0x80004005u));
  MOXHostFaults::ClearAll();
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(ServiceLines().size(), GetParam().traced ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Failures, AuthoringDeleteFailures,
                         ::testing::Values(DeleteFailureCase{"empty revision", "some-name", "", 0, false},
                                           DeleteFailureCase{"empty name", "", "A", 0, false},
                                           DeleteFailureCase{"utilities not made", "some-name", "A", 1, true}),
                         MOXCaseNameByWhat);

// The null result is not turned into a return code: the exception reaches the caller, before any
// request.
TEST_F(Authoring, DeleteOfANullResultRaisesTheNullHandleError) {
  EXPECT_THROW(services->DeleteDesignQualityResult(MOXIDesignQualityResult_var()), MOXNullHandleError);
  EXPECT_TRUE(server.Requests().empty());
}

struct CreateAndAttachFailureCase {
  const char* what;
  std::function<void(MOXTestHttpServer&)> arrange;
  MOXResult code;
  // Counts the create request alone; a server error still records it.
  std::size_t sent;
};
MOX_PRINTS_CASE_AS(CreateAndAttachFailureCase, iCase.what)

class AuthoringCreateAndAttachFailures : public Authoring,
                                         public ::testing::WithParamInterface<CreateAndAttachFailureCase> {};

// The null object would make an attachment fail, but the attachment must not even start: the only
// service line is that of the creation. The code returned is the creation's own, which the server
// error makes plain, as MOX_E_HTTP_STATUS could not come from a null object.
TEST_P(AuthoringCreateAndAttachFailures, ReportTheCreationsOwnCodeAndConnectNothing) {
  MOXUnicodeString title("t");
  MOXIDesignQualityResult_var result;
  GetParam().arrange(server);
  EXPECT_MOXRC(services->CreateAndAttachDesignQualityResult(title, "ref", "{}", MOXBaseUnknown_var(), result),
               GetParam().code);
  MOXHostFaults::ClearAll();
  EXPECT_EQ(server.Requests().size(), GetParam().sent);
  EXPECT_EQ(ServiceLines(), std::vector<std::string>{kCreateLine});
}

// Two cases fail before sending and one after it, so stopping after a failed creation is checked
// on both sides of the request.
INSTANTIATE_TEST_SUITE_P(
    Failures, AuthoringCreateAndAttachFailures,
    ::testing::Values(
        CreateAndAttachFailureCase{"utilities not made",
                                   [](MOXTestHttpServer&) { MOXHostFaults::FailNextAllocations(1); },
                                   static_cast<MOXResult>(0x80004005u), 0},
        CreateAndAttachFailureCase{"result component not created",
                                   [](MOXTestHttpServer&) {
                                     MOXHostFaults::SetCreationFault("MOXDesignQualityResult",
                                                                     MOXCreationFault::NoObject);
                                   },
                                   static_cast<MOXResult>(0x80004005u), 0},
        CreateAndAttachFailureCase{"server error", [](MOXTestHttpServer& ioServer) { ioServer.SetAnswer(500, "{}"); },
                                   MOX_E_HTTP_STATUS, 1}),
    MOXCaseNameByWhat);
