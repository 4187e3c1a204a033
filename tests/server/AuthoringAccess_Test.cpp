// Who may see, connect and delete a result: the organization and space that created it.
#include <gtest/gtest.h>

#include <string>

#include "MOXAuthoringServerFixture.h"
#include "MOXTestDatabases.h"
#include "MOXAuthoringTestClient.h"

namespace {
// The answer is one JSON string, quotes included. The doubled backslash is therefore deliberate:
// the body holds the two characters of an escaped line break, followed by four blanks and the
// selected value.
const std::string kOneName = "\"PLMCoreReference REF\\n    to[DesignQualityResultToReference].from.name = r1\"";
// What a caller sees when the reference has no result visible to it: the heading line remains and
// the answer is not an error.
const std::string kNone = "\"PLMCoreReference REF\"";

class AuthoringAccess : public MOXOnEveryDatabase {
 protected:
  void SetUp() override {
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1"), "Leader.OrgA.SpaceA").status, 200);
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF"), "Leader.OrgA.SpaceA").status, 200);
  }
  // Returns the body without checking the status. An error answer shows up as a mismatch, because
  // its body equals none of the expected texts.
  std::string PrintNames(const char* iContext) {
    return client.Post(MOXAuthoringTestClient::PrintBody("REF", {{"to[DesignQualityResultToReference].from.name"}}),
                       iContext)
        .body;
  }

  MOXAuthoringServerFixture server{On()};
  MOXAuthoringTestClient client{server.Url()};
};
}  // namespace

TEST_P(AuthoringAccess, OnlyTheCreatingOrganizationAndSpaceSeeAResult) {
  const struct {
    const char* context;
    bool sees;
  } cases[] = {
      {"Leader.OrgA.SpaceA", true},
      {"Reviewer.OrgA.SpaceA", true},  // the role plays no part
      {"Lead.er.OrgA.SpaceA", false},  // the role ends at the first dot: organization "er.OrgA"
      {"Leader.OrgA.SpaceB", false},
      {"Leader.OrgB.SpaceA", false},
      {"Leader.orga.SpaceA", false},   // names are compared exactly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintNames(c.context), c.sees ? kOneName : kNone) << c.context;
  }
}

TEST_P(AuthoringAccess, OtherSpacesCanNeitherConnectNorDelete) {
  for (const char* context : {"Leader.OrgA.SpaceB", "Leader.OrgB.SpaceA"}) {
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF2"), context).status, 404) << context;
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r1"), context).status, 404) << context;
  }
  EXPECT_EQ(PrintNames("Leader.OrgA.SpaceA"), kOneName);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF2"), "Leader.OrgA.SpaceA").body, "\"PLMCoreReference REF2\"");
}

TEST_P(AuthoringAccess, AnotherSpaceSeesOnlyItsOwnResultsOnASharedReference) {
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r2"), "Leader.OrgB.SpaceB").status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r2", "REF"), "Leader.OrgB.SpaceB").status, 200);
  EXPECT_EQ(PrintNames("Leader.OrgA.SpaceA"), kOneName);
  EXPECT_EQ(PrintNames("Leader.OrgB.SpaceB"),
            "\"PLMCoreReference REF\\n    to[DesignQualityResultToReference].from.name = r2\"");
}

TEST_P(AuthoringAccess, RequestsWithoutAWellFormedSecurityContextAreUnauthorized) {
  const char* contexts[] = {
      nullptr, "", "Leader", "Leader.OrgA", ".OrgA.SpaceA", "Leader..SpaceA", "Leader.OrgA.", "..", "...",
  };
  for (const char* context : contexts) {
    for (const std::string& body : {MOXAuthoringTestClient::CreateBody("r9"), MOXAuthoringTestClient::PrintBody("REF"),
                                    MOXAuthoringTestClient::DeleteBody("r1"), std::string("not JSON")}) {
      const auto answer = client.Post(body, context);
      EXPECT_EQ(answer.status, 401) << (context ? context : "<no header>") << " " << body;
      EXPECT_NE(answer.body.find("\"error\""), std::string::npos);
    }
  }
  // Nothing was created or deleted on the way.
  EXPECT_EQ(PrintNames("Leader.OrgA.SpaceA"), kOneName);
}

// Names are the organization's and space's own: another one may take the same name, and learns
// nothing of the first (no conflict), and each keeps, lists and deletes only its own.
TEST_P(AuthoringAccess, AnotherOrganizationOrSpaceMayCreateTheSameName) {
  for (const char* context : {"Leader.OrgB.SpaceA", "Leader.OrgA.SpaceB"}) {
    const auto created = client.Post(MOXAuthoringTestClient::CreateBody("r1", context), context);
    EXPECT_EQ(created.status, 200) << context << ": " << created.body;
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1"), context).status, 409) << context;
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF"), context).status, 200) << context;
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{"to[DesignQualityResultToReference].from."
                                                                     "attribute[Title]"}}),
                          context)
                  .body,
              std::string("\"PLMCoreReference REF\\n    to[DesignQualityResultToReference].from.attribute[Title] = ") +
                  context + "\"");
  }
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1"), "Leader.OrgA.SpaceA").status, 409);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r1"), "Leader.OrgB.SpaceA").status, 200);
  EXPECT_EQ(PrintNames("Leader.OrgA.SpaceA"), kOneName);
  EXPECT_EQ(PrintNames("Leader.OrgB.SpaceA"), kNone);
  EXPECT_EQ(PrintNames("Leader.OrgA.SpaceB"),
            "\"PLMCoreReference REF\\n    to[DesignQualityResultToReference].from.name = r1\"");
}

MOX_ON_EVERY_DATABASE(AuthoringAccess);
