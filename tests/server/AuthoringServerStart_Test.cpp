// Starting the embedded server: where it fails it says why and serves nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MOXAuthoringServer.h"
#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringTestClient.h"

TEST(AuthoringServerStart, RefusesAPortOrADatabaseItCannotHave) {
  MOXAuthoringServerFixture running;
  ASSERT_TRUE(running.IsRunning());
  const auto folder = std::filesystem::path(running.DatabasePath()).parent_path();
  const auto file = folder / "plain-file";
  std::ofstream(file) << "not a folder";

  const struct {
    const char* what;
    int port;
    std::string database;
  } cases[] = {
      {"port in use", running.Port(), ":memory:"},
      {"database under a file", 0, (file / "authoring.sqlite").string()},
      {"database that is not SQLite", 0, file.string()},
  };
  for (const auto& c : cases) {
    MOXAuthoringServerOptions options;
    options.port = c.port;
    options.database = c.database;
    MOXAuthoringServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    server.Stop();
  }
  // The running one is untouched.
  EXPECT_EQ(MOXAuthoringTestClient(running.Url()).Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
}

TEST(AuthoringServerStart, ServesAMemoryDatabaseThatEndsWithIt) {
  MOXAuthoringServerOptions options;
  options.database = ":memory:";
  std::string url;
  for (int run = 0; run < 2; ++run) {
    MOXAuthoringServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    MOXAuthoringTestClient client(server.Url());
    // The name is free again in the second run.
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200) << "run " << run;
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 409) << "run " << run;
  }
}
