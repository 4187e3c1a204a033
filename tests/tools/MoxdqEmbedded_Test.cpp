// moxdq without --url: the reference server runs inside it, over a database in the data folder; and
// the demo, which removes its own result and nothing else.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MOXDqChild.h"
#include "MOXDqEmbeddedTest.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXPostgresCluster.h"

namespace fs = std::filesystem;

namespace {

// Each run is a process of its own, so the result can reach the later listing and the delete only
// through the database on disk. The count goes from 1 after the create to 0 after the delete.
TEST_F(MoxdqEmbedded, KeepsResultsInTheDataFolderFromOneRunToTheNext) {
  const MOXDqRun created =
      Moxdq({"create", "--json", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox}).Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Listed(), 1u);

  rapidjson::Document answer;
  answer.Parse(created.out.c_str());
  // The type is checked before the name is read below, because RapidJSON's operator[] on a value
  // that is not an object ends in an assertion instead of a test failure.
  ASSERT_TRUE(answer.IsObject()) << created.out;
  const MOXDqRun deleted = Moxdq({"delete", answer["name"].GetString()}).Run();
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(Listed(), 0u);
}

TEST_F(MoxdqEmbedded, TheDemoTellsTheWholeStoryAndRemovesOnlyItsOwnResult) {
  const MOXDqRun run = Moxdq({"demo"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  // Holds where the last heading was found. Each search starts there, so the headings must come in
  // this order: a "== 2. List" printed ahead of "== 1. Create" would not be found.
  std::size_t at = 0;
  for (const char* step : {"== 1. Create", "== 2. List", "== 3. The latest", "== 4. The weight", "== 5. The report tree",
                           "== 6. The quality report as one HTML page", "== 7. Delete", "== 8. Nothing is attached"}) {
    const std::size_t found = run.out.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after byte " << at << " in\n" << run.out;
    at = found;
  }
  EXPECT_NE(run.out.find("total weight"), std::string::npos);
  // The page it wrote is where it says, whole.
  const std::string wrote = " revision A to ";
  // The inner find goes to the sentence about the html report and the outer one to the words just
  // before the path, so the same words earlier in the output are not taken. If the sentence is
  // missing, the outer search starts at npos and gives npos too, and one assertion covers both.
  const std::size_t told = run.out.find(wrote, run.out.find("wrote the html report of result "));
  ASSERT_NE(told, std::string::npos) << run.out;
  // The path is the rest of that line. The marker has 15 characters, so with told at 100 and the
  // newline at 160 the path starts at 115 and is 45 characters long.
  const fs::path page = run.out.substr(told + wrote.size(), run.out.find('\n', told) - told - wrote.size());
  // The page lies in a folder of its own directly below the data folder, hence two steps up.
  EXPECT_EQ(page.parent_path().parent_path(), data.Path()) << page;
  std::ifstream in(page);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A page that cannot be opened reads as an empty string, which the next check
  // reports.
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind from position 0 can match only at the very start, so this tests for a prefix. The
  // closing tag checked after it shows that the page was not cut short.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << page;
  EXPECT_NE(html.find("</html>"), std::string::npos) << page;
  EXPECT_NE(run.out.find("no result is attached to GBX-1000 Gearbox"), std::string::npos);
  EXPECT_EQ(Listed(), 0u) << "the demo's own result is gone";
}

// Asked to keep its result (for the dashboard), the demo ends before the delete and says so.
TEST_F(MoxdqEmbedded, TheDemoKeepsItsResultOnlyWhenAsked) {
  const MOXDqRun kept = Moxdq({"demo", "--keep"}).Run();
  ASSERT_EQ(kept.exitCode, 0) << kept.err << kept.out;
  EXPECT_EQ(kept.out.find("== 7. Delete"), std::string::npos) << kept.out;
  EXPECT_NE(kept.out.find("stays (--keep); `moxdq ui` shows it"), std::string::npos) << kept.out;
  EXPECT_EQ(Listed(), 1u);
  // This run starts with the kept result in the database: one there, one made, one removed leaves
  // 1. A count of 0 would mean that the demo deleted too much, 2 that it left its own behind.
  const MOXDqRun again = Moxdq({"demo"}).Run();
  ASSERT_EQ(again.exitCode, 0) << again.err << again.out;
  EXPECT_EQ(Listed(), 1u) << "a demo without --keep removes only its own result";
}

// Every step is shown as the command line that it runs: typed again, each line does the same.
TEST_F(MoxdqEmbedded, TheDemosPrintedCommandLinesRunAsTheyStand) {
  const MOXDqRun run = Moxdq({"demo"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  const std::size_t create = run.out.find(" create ");
  // Searches backwards from the first " create " for the prompt that opens its line, so other
  // steps shown before it are passed over.
  const std::size_t start = run.out.rfind("\n$ moxdq ", create);
  ASSERT_NE(create, std::string::npos) << run.out;
  ASSERT_NE(start, std::string::npos) << run.out;
  // The prompt with its leading newline is 9 characters, so the text begins at the first argument.
  // The program name is left out because MOXDqProcess is given the arguments alone.
  const std::string line = run.out.substr(start + 9, run.out.find('\n', create) - start - 9);
  // The line as a shell splits it: words, and text in single quotes.
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  // Tells an empty word from no word: a pair of quotes with nothing between them is still an
  // argument, while a second space in a row adds none.
  bool inWord = false;
  for (const char c : line) {
    // A quote switches the mode and is itself dropped, without ending the word: a'b c'd becomes
    // the one word "ab cd".
    if (c == '\'') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // No space follows the last word, so the loop has not stored it yet.
  if (inWord) words.push_back(word);
  words.push_back("--json");
  MOXDqProcess retyped(words);
  // This process is not made by the fixture's Moxdq(), so it has to be pointed at the fixture's
  // data folder here. Otherwise the result would not be in the database that Listed() looks at.
  retyped.Set("XDG_DATA_HOME", data.Path().string());
  const MOXDqRun again = retyped.Run();
  ASSERT_EQ(again.exitCode, 0) << again.err << line;
  EXPECT_EQ(Listed(), 1u) << "the retyped create made and attached a result";
}

// The create line names the content as a user in the current folder would type it: relative when the
// examples lie below that folder, absolute otherwise (a relative name would then climb with "..").
TEST_F(MoxdqEmbedded, TheDemoNamesTheContentAsTypedInTheCurrentFolder) {
  // Where the copy of the examples is made, and whether the demo is then expected to show a
  // relative name.
  struct Place {
    fs::path parent;
    bool relative;
  };
  for (const Place& place : {Place{fs::current_path(), true}, Place{data.Path(), false}}) {
    const MOXTestScratch scratch("moxdq-demo-examples", place.parent);
    const fs::path& folder = scratch.Path();
    // With an empty path the copies below would land in the current folder under their bare names.
    ASSERT_FALSE(folder.empty()) << place.parent;
    // The demo is told of the session alone. The content has to lie beside it under this name,
    // since that is the path expected in the printed line.
    fs::copy_file(MOXDqExamples::Session(), folder / "session.json");
    fs::copy_file(MOXDqExamples::Content(), folder / "result-content.json");
    MOXDqProcess demo({"--session", (folder / "session.json").string(), "demo"});
    demo.Set("XDG_DATA_HOME", data.Path().string());
    demo.Set("TMPDIR", data.Path().string());
    const MOXDqRun run = demo.Run();
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // For a folder "x" made in the current one, the relative form is x/result-content.json.
    // filename() is enough because the folder is expected directly below the parent.
    const fs::path shown = place.relative ? folder.filename() / "result-content.json" : folder / "result-content.json";
    // The option name before the path and the space after it make the match cover the whole
    // argument, so an absolute path that merely ends in the relative one does not pass.
    EXPECT_NE(run.out.find(" --content " + shown.string() + " "), std::string::npos) << shown << "\n" << run.out;
  }
}

// Here the database and its result come from an ordinary create and not from a demo, so the demo
// must neither delete the file on leaving nor touch what it did not make.
TEST_F(MoxdqEmbedded, TheDemoKeepsADatabaseThatWasThereAndWhatItHeld) {
  const MOXDqRun created =
      Moxdq({"create", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox}).Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const MOXDqRun run = Moxdq({"demo"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Listed(), 1u) << "the earlier result stays; the demo's own is gone";
}

TEST_F(MoxdqEmbedded, ServeAnswersUntilItIsStopped) {
  const fs::path database = data.Path() / "served.sqlite";
  // Port 0 lets the system choose a free port, so the test cannot collide with another program.
  // The real port is known only from the line that serve prints.
  MOXDqProcess process({"serve", "--port", "0", "--database", database.string()});
  const std::unique_ptr<MOXDqChild> child = process.Start();
  // Reading this line first also makes the test wait until the server says that it listens; a
  // request sent earlier could be refused.
  const std::string line = child->ReadLine();
  ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
  const std::string url = line.substr(std::string("listening on ").size());

  const MOXDqRun listed = MOXDqProcess({"--url", url, "--session", MOXDqExamples::Session().string(), "list",
                                        "--json", kGearbox})
                              .Run();
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // With nothing attached, --json still gives an array, so a script can parse the answer in the
  // same way.
  EXPECT_EQ(listed.out, "[]\n");

  // serve runs until it is told to stop, so the signal must come before Finish. Exit code 0 means
  // that it handled the signal and ended by itself, where a process killed by it would have no
  // normal exit code.
  child->Signal(SIGTERM);
  const MOXDqRun stopped = child->Finish("");
  EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
  EXPECT_TRUE(fs::exists(database));
}

// serve takes the standalone server's option names, and its own older ones still.
TEST_F(MoxdqEmbedded, ServeTakesTheServersOptionNamesAndTheOlderOnes) {
  // The first pair spells out its type because the element type of the list is deduced from it;
  // the bare braces of the second cannot supply one.
  for (const auto& [host, user] : {std::pair<const char*, const char*>{"--host", "--user"}, {"--listen", "--owner"}}) {
    // The database is in memory, so each round starts empty and a result of the first spelling
    // cannot satisfy the check of the second.
    const std::unique_ptr<MOXDqChild> child =
        MOXDqProcess({"serve", host, "127.0.0.1", "--port", "0", user, "carol", "--database", ":memory:"}).Start();
    const std::string line = child->ReadLine();
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << host << ": " << line;
    const std::string url = line.substr(std::string("listening on ").size());
    const std::vector<std::string> global{"--url", url, "--session", MOXDqExamples::Session().string()};
    std::vector<std::string> create = global;
    create.insert(create.end(), {"create", "--content", MOXDqExamples::Content().string(), "--attach", kGearbox});
    ASSERT_EQ(MOXDqProcess(create).Run().exitCode, 0);
    std::vector<std::string> list = global;
    list.insert(list.end(), {"list", "--json", kGearbox});
    const MOXDqRun listed = MOXDqProcess(list).Run();
    // Neither the create nor the list command names an owner, so this value shows that the user
    // option given to serve took effect.
    EXPECT_NE(listed.out.find("\"owner\": \"carol\""), std::string::npos) << user << ": " << listed.out;
    child->Signal(SIGTERM);
    EXPECT_EQ(child->Finish("").exitCode, 0);
  }
}

// Under --json, serve and ui say where they listen in one JSON object on one line, and that address answers.
TEST_F(MoxdqEmbedded, ServeAndUiTellWhereTheyListenAsJsonUnderJson) {
  using Case = std::tuple<std::vector<std::string>, const char*, const char*>;  // command, a page, the URL's end
  for (const auto& [command, page, slash] : {Case{{"serve", "--database", ":memory:"}, "/health", ""}, Case{{"ui"}, "/", "/"}}) {
    SCOPED_TRACE(command.front());
    std::vector<std::string> arguments{"--json", "--port", "0"};
    // Puts the command after --json and before --port, as in --json serve --database :memory:
    // --port 0.
    arguments.insert(arguments.begin() + 1, command.begin(), command.end());
    const std::unique_ptr<MOXDqChild> child = Moxdq(arguments).Start();
    const std::string line = child->ReadLine();
    rapidjson::Document told;
    told.Parse(line.c_str());
    // Presence and type are checked before any value is read, since RapidJSON's typed getters
    // assert on a wrong type.
    ASSERT_TRUE(told.IsObject() && told.HasMember("url") && told["url"].IsString() && told.HasMember("host") &&
                told["host"].IsString() && told.HasMember("port") && told["port"].IsInt())
        << line;
    const int port = told["port"].GetInt();
    EXPECT_EQ(told.MemberCount(), 3u) << line;
    EXPECT_EQ(std::string(told["host"].GetString()), "127.0.0.1");
    EXPECT_EQ(std::string(told["url"].GetString()), "http://127.0.0.1:" + std::to_string(port) + slash);
    httplib::Client http("127.0.0.1", port);
    const auto answer = http.Get(page);
    // The result converts to false when no response came, and must not be dereferenced then.
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    child->Signal(SIGTERM);
    EXPECT_EQ(child->Finish("").exitCode, 0);
  }
}

// A port that another program holds: serve says why it cannot listen, in the system's words.
TEST_F(MoxdqEmbedded, ServeOnAPortInUseSaysWhy) {
  // The test holds the port itself: it binds to port 0, listens, and asks getsockname which port
  // the kernel chose. The length must hold the size of the address before that call, which reads
  // it as well as writing it.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));
  const MOXDqRun run = MOXDqProcess({"serve", "--port", port, "--database", ":memory:"}).Run();
  // Closed only after the run has ended; sooner, the port would be free and serve could listen on
  // it.
  close(holder);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("127.0.0.1:" + port), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(std::strerror(EADDRINUSE)), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace

// serve and the server moxdq runs inside itself take a PostgreSQL URI as the standalone server does:
// on the command line, or in MOXDQ_DATABASE; one whose password is wrong is refused without showing it.
TEST_F(MoxdqEmbedded, ServeAndTheEmbeddedServerTakeAPostgresUri) {
  MOXPostgresCluster* cluster = MOXPostgresCluster::Shared();
  MOX_REQUIRE_POSTGRES(cluster);
  const std::string uri = cluster->NewDatabase("moxdq");
  // The first 14 characters are taken to be the scheme, its colon and three slashes, so the name
  // runs from there to the question mark. With the question mark at 25 it is 11 characters long.
  const std::string name = uri.substr(14, uri.find('?') - 14);
  std::string error;

  const std::unique_ptr<MOXDqChild> child = Moxdq({"serve", "--port", "0", "--database", uri}).Start();
  const std::string line = child->ReadLine();
  ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
  const std::string url = line.substr(std::string("listening on ").size());
  const MOXDqRun created = MOXDqProcess({"--url", url, "--session", MOXDqExamples::Session().string(), "create",
                                         "--content", MOXDqExamples::Content().string(), "--attach", kGearbox})
                               .Run();
  EXPECT_EQ(created.exitCode, 0) << created.err;
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Finish("").exitCode, 0);

  // Without --url, over the same database: the result is there, and no file was made.
  MOXDqProcess listed = Moxdq({"list", "--json", kGearbox});
  // serve got the URI on its command line; this run gets it from the environment, so the two ways
  // are both covered.
  listed.Set("MOXDQ_DATABASE", uri);
  const MOXDqRun run = listed.Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"name\""), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(Database()));
  // Counted in the database directly, without moxdq, so the check does not depend on the listing
  // being right.
  EXPECT_EQ(cluster->Sql("SELECT count(*) FROM result", error, name), "1") << error;

  // A host that begins with a slash names a socket folder. This one does not exist, so the
  // connection fails whatever login rules the cluster has.
  const MOXDqRun refused =
      Moxdq({"serve", "--port", "0", "--database", "postgresql://nobody:pass-seven@/" + name + "?host=/nonexistent"})
          .Run();
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err.find("pass-seven"), std::string::npos) << refused.err;
  // The missing password alone would also hold for a message with no URI at all, so the masked
  // form is required too.
  EXPECT_NE(refused.err.find("postgresql://nobody:****@/"), std::string::npos) << refused.err;
}
