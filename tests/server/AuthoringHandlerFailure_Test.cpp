// A request whose handling fails inside the server is answered 500 with a fixed message: the client,
// who may not even be known, learns nothing of the server's inside. What failed is on the server's
// log, on one line and escaped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "MOXAuthoringTestClient.h"
#include "MOXScratchServerProgram.h"

namespace {

using namespace std::chrono_literals;

TEST(AuthoringHandlerFailure, IsAnswered500WithAFixedMessageAndLoggedInFull) {
  MOXScratchServerProgram server(std::vector<std::string>{});  // with its request log
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  const MOXAuthoringTestClient client(server.Url());
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("before")).status, 200);
  EXPECT_EQ(server.ReadLine(30s), "POST /kpi/designquality/authoring 200");

  // Another process takes the results' table away under the running server: its next statement
  // fails in a way no request can cause.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "ALTER TABLE result RENAME TO result_taken_away", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);

  const MOXAuthoringTestAnswer answer = client.Post(MOXAuthoringTestClient::CreateBody("after"));
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.body, R"({"error":"the server failed to handle the request; its log says why"})");
  const std::string failure = server.ReadLine(30s);
  EXPECT_EQ(failure.rfind("POST /kpi/designquality/authoring failed (answered 500): ", 0), 0u) << failure;
  EXPECT_NE(failure.find("result"), std::string::npos) << "what the database said: " << failure;
  EXPECT_EQ(server.ReadLine(30s), "POST /kpi/designquality/authoring 500");
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
