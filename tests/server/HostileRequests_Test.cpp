// Requests made to cost the server more than they bring: repeated select expressions, answers
// larger than the limit, bodies nested deeper than the limit, oversized fields, chunk extensions
// and trailers, framing that two readers could take differently. Each is refused with a clear
// status (or served when within the limits) and the server answers the next request as usual.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringTestClient.h"
#include "MOXRawHttpConnection.h"
#include "MOXScratchServerProgram.h"

namespace {
const std::string kName = "to[DesignQualityResultToReference].from.name";
const std::string kContent = "to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]";

using namespace std::chrono_literals;

std::string Error(const std::string& iAnswer) {
  rapidjson::Document document;
  document.Parse(iAnswer.c_str(), iAnswer.size());
  return document.IsObject() && document.HasMember("error") && document["error"].IsString()
             ? document["error"].GetString()
             : "<none>";
}

// The first thing in iLine that is not UTF-8 or that steers a terminal (a control, a C1 control, a
// bidirectional control, a line or paragraph separator), described; empty when there is none.
std::string FirstSteering(const std::string& iLine) {
  for (std::size_t i = 0; i < iLine.size();) {
    const auto byte = static_cast<unsigned char>(iLine[i]);
    const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > iLine.size()) return "a byte that is not UTF-8 at " + std::to_string(i);
    std::uint32_t point = length == 1 ? byte : byte & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(iLine[i + k]);
      if ((next & 0xC0) != 0x80) return "a byte that is not UTF-8 at " + std::to_string(i);
      point = (point << 6) | (next & 0x3Fu);
    }
    const bool steers = point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
                        point == 0x200F || (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
                        point == 0x2028 || point == 0x2029;
    if (steers) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "U+%04X at %zu", static_cast<unsigned>(point), i);
      return shown;
    }
    i += length;
  }
  return "";
}

// A print body with an extra member nested iLevels deep in all (the body's own object counts).
std::string PrintNestedTo(int iLevels) {
  std::string body = MOXAuthoringTestClient::PrintBody("REF", {{kName}});
  body.pop_back();
  body += ",\"extra\":" + std::string(static_cast<std::size_t>(iLevels - 1), '[') +
          std::string(static_cast<std::size_t>(iLevels - 1), ']') + "}";
  return body;
}
}  // namespace

TEST(HostileRequests, ASelectExpressionAskedTwiceIsRefused) {
  MOXAuthoringServerFixture server;
  MOXAuthoringTestClient client(server.Url());
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1", "t", std::string(100000, 'c'))).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
  const struct {
    const char* what;
    std::vector<std::string> selects;
  } cases[] = {
      {"twice in a row", {kContent, kContent}},
      {"twice apart", {kContent, kName, kContent}},
      {"ten thousand times", std::vector<std::string>(10000, kContent)},
      {"all eight, then one again", [] {
         auto all = MOXAuthoringTestClient::AllSelects();
         all.push_back(all.front());
         return all;
       }()},
  };
  for (const auto& c : cases) {
    const auto answer = client.Post(MOXAuthoringTestClient::PrintBody("REF", c.selects));
    EXPECT_EQ(answer.status, 400) << c.what;
    EXPECT_LT(answer.body.size(), 1000u) << c.what;
    EXPECT_NE(Error(answer.body).find("asked twice"), std::string::npos) << c.what << ": " << answer.body;
  }
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF")).status, 200);
}

TEST(HostileRequests, AnAnswerAboveTheLimitIsRefusedAndTheServerServesOn) {
  MOXAuthoringServerOptions options;
  options.maxAnswerBytes = 64 << 10;
  MOXAuthoringServerFixture server(options);
  MOXAuthoringTestClient client(server.Url());
  for (const char* name : {"r1", "r2"}) {
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody(name, "t", std::string(40000, 'c'))).status, 200);
  }
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kContent}})).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r2", "REF")).status, 200);
  const auto refused = client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kContent}}));
  EXPECT_EQ(refused.status, 413);
  EXPECT_NE(Error(refused.body).find("65536"), std::string::npos) << refused.body;
  // Smaller answers of the same reference are still served.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kName}})).body,
            "\"PLMCoreReference REF\\n    " + kName + " = r1\\n    " + kName + " = r2\"");
}

TEST(HostileRequests, ABodyNestedDeeperThanTheLimitIsRefused) {
  MOXAuthoringServerOptions options;
  options.maxDepth = 64;
  MOXAuthoringServerFixture server(options);
  MOXAuthoringTestClient client(server.Url());
  EXPECT_EQ(client.Post(PrintNestedTo(64)).status, 200);
  for (const int levels : {65, 100000}) {
    const auto refused = client.Post(PrintNestedTo(levels));
    EXPECT_EQ(refused.status, 400) << levels;
    EXPECT_NE(Error(refused.body).find("deeper than 64"), std::string::npos) << levels << ": " << refused.body;
  }
  // A deep body that is not even JSON is refused by its depth, before it is read to the end.
  const auto open = client.Post(std::string(1 << 20, '['));
  EXPECT_EQ(open.status, 400);
  EXPECT_NE(Error(open.body).find("deeper than 64"), std::string::npos) << open.body;
}

TEST(HostileRequests, FieldsTooLargeForBeastsFieldTableNeverEndTheServer) {
  // The header limit allows fields far past 64 KiB here: they are served, not thrown on.
  MOXScratchServerProgram server({"-q", "--max-header", "16777216"});
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  const std::string body = MOXAuthoringTestClient::PrintBody("REF");
  const std::string value(70000, 'v');
  const std::string name = "X-" + std::string(70000, 'n');
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a header field's value of 70,000 bytes", MOXRawHttpConnection::Post(body, "X-Big: " + value + "\r\n")},
      {"a header field's name of 70,000 bytes", MOXRawHttpConnection::Post(body, name + ": v\r\n")},
      {"a trailer field's value of 70,000 bytes", MOXRawHttpConnection::PostChunked({body}, "", "X-Big: " + value + "\r\n")},
      {"a trailer field's name of 70,000 bytes", MOXRawHttpConnection::PostChunked({body}, "", name + ": v\r\n")},
  };
  for (const auto& c : cases) {
    MOXRawHttpConnection connection(server.Port());
    ASSERT_TRUE(connection.Send(c.bytes)) << c.what;
    EXPECT_EQ(connection.Read(30s).status, 200) << c.what;
    MOXRawHttpConnection next(server.Port());
    ASSERT_TRUE(next.Send(MOXRawHttpConnection::Post(body))) << c.what;
    ASSERT_EQ(next.Read(30s).status, 200) << "after " << c.what;
  }
  EXPECT_EQ(server.Stop(), 0);
}

TEST(HostileRequests, ChunkExtensionsAndTrailersCountWithTheHeader) {
  MOXAuthoringServerOptions options;
  options.maxHeaderBytes = 16384;
  MOXAuthoringServerFixture server(options);
  const std::string body = MOXAuthoringTestClient::PrintBody("REF");
  std::vector<std::string> bytewise;
  for (const char c : body) bytewise.emplace_back(1, c);
  const struct {
    const char* what;
    std::vector<std::string> chunks;
    std::string extension;
    std::string trailer;
    int status;
  } cases[] = {
      {"a short extension and a short trailer", {body}, ";a=b", "X-T: t\r\n", 200},
      {"an extension of 1 MiB on one chunk", {body}, ";a=" + std::string(1 << 20, 'e'), "", 431},
      {"a short extension on each of many chunks, 16 KiB and more in all",
       [&] {
         std::vector<std::string> many;
         for (int i = 0; i < 20; ++i) many.insert(many.end(), bytewise.begin(), bytewise.end());
         many.resize(1500);
         return many;
       }(),
       ";e=0123456789", "", 431},
      {"three trailer fields of 10,000 bytes", {body}, "",
       [] {
         std::string fields;
         for (int i = 0; i < 3; ++i) fields += "X-T" + std::to_string(i) + ": " + std::string(10000, 't') + "\r\n";
         return fields;
       }(),
       431},
  };
  for (const auto& c : cases) {
    MOXRawHttpConnection connection(server.Port());
    connection.Send(MOXRawHttpConnection::PostChunked(c.chunks, c.extension, c.trailer));
    const auto answer = connection.Read(30s);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
  }
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(body).status, 200);
}

TEST(HostileRequests, TheHeaderLimitCountsEveryByteOfTheHeader) {
  MOXAuthoringServerOptions options;
  options.maxHeaderBytes = 16384;
  MOXAuthoringServerFixture server(options);
  const std::string body = MOXAuthoringTestClient::PrintBody("REF");
  const std::size_t bare = MOXRawHttpConnection::Post(body).size() - body.size();
  // A request whose line and header take iTotal bytes, the blank line included, in fields of at
  // most iField bytes.
  const auto padded = [&](std::size_t iTotal, std::size_t iField) {
    std::string fields;
    std::size_t left = iTotal - bare;
    while (left > 0) {
      const std::size_t size = left >= iField + 9 ? iField : left;  // "X-P: " and CR LF and at least one byte
      fields += "X-P: " + std::string(size - 7, 'p') + "\r\n";
      left -= size;
    }
    return MOXRawHttpConnection::Post(body, fields);
  };
  const struct {
    const char* what;
    std::size_t total;
    std::size_t field;
    int status;
  } cases[] = {
      {"exactly the limit", 16384, 100, 200},
      {"a byte more", 16385, 100, 431},
      {"24 KiB of fields of 8 bytes", 24576, 8, 431},
      {"24 KiB of fields of 1,000 bytes", 24576, 1000, 431},
  };
  for (const auto& c : cases) {
    const std::string request = padded(c.total, c.field);
    ASSERT_EQ(request.size() - body.size(), c.total) << c.what;
    MOXRawHttpConnection connection(server.Port());
    connection.Send(request);
    EXPECT_EQ(connection.Read(30s).status, c.status) << c.what;
  }
}

TEST(HostileRequests, FramingTwoReadersCouldTakeDifferentlyIsRefusedAndEndsTheConnection) {
  MOXAuthoringServerFixture server;
  const std::string smuggled = MOXRawHttpConnection::Post(MOXAuthoringTestClient::CreateBody("smuggled"));
  const std::string print = MOXAuthoringTestClient::PrintBody("REF");
  const std::string head = "POST /kpi/designquality/authoring HTTP/1.1\r\nHost: x\r\nSecurityContext: " +
                           std::string(MOXAuthoringTestClient::kContext) + "\r\n";
  const std::string length = "Content-Length: " + std::to_string(smuggled.size()) + "\r\n";
  const std::string chunked = MOXRawHttpConnection::PostChunked({print});
  const std::string chunks = chunked.substr(chunked.find("\r\n\r\n") + 4);
  const struct {
    const char* what;
    std::string bytes;
    int status;
    int then;  // the status of the next answer on the connection; 0: the connection ends instead
  } cases[] = {
      {"chunked, identity with a length", head + "Transfer-Encoding: chunked, identity\r\n" + length + "\r\n" + smuggled, 400, 0},
      {"identity with a length", head + "Transfer-Encoding: identity\r\n" + length + "\r\n" + smuggled, 400, 0},
      {"gzip, chunked, gzip with a length", head + "Transfer-Encoding: gzip, chunked, gzip\r\n" + length + "\r\n" + smuggled, 400, 0},
      {"a folded Transfer-Encoding with a length", head + "Transfer-Encoding: identity\r\n chunked\r\n" + length + "\r\n" + smuggled, 400, 0},
      {"chunked, identity alone", head + "Transfer-Encoding: chunked, identity\r\n\r\n" + smuggled, 400, 0},
      {"chunked and a length", head + "Transfer-Encoding: chunked\r\n" + length + "\r\n" + chunks + smuggled, 400, 0},
      {"gzip, chunked", head + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunks + smuggled, 501, 0},
      {"chunk lines ended by a bare LF", head + "Transfer-Encoding: chunked\r\n\r\n" + [&] {
         std::string bare = chunks;
         for (std::size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at)) bare.erase(at, 1);
         return bare;
       }() + smuggled, 400, 0},
      {"HTTP/1.0 with chunked, asking to keep the connection",
       "POST /kpi/designquality/authoring HTTP/1.0\r\nHost: x\r\nConnection: keep-alive\r\nSecurityContext: " +
           std::string(MOXAuthoringTestClient::kContext) + "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks + smuggled,
       200, 0},
      {"a well-framed body that is not JSON", MOXRawHttpConnection::Post("not json") + MOXRawHttpConnection::Post(print), 400, 200},
  };
  for (const auto& c : cases) {
    MOXRawHttpConnection connection(server.Port());
    ASSERT_TRUE(connection.Send(c.bytes)) << c.what;
    const auto first = connection.Read(5s);
    EXPECT_EQ(first.status, c.status) << c.what << ": " << first.body;
    const auto second = connection.Read(c.then == 0 ? 3s : 30s);
    EXPECT_EQ(second.status, c.then) << c.what << ": " << second.body;
    if (c.then == 0) {
      EXPECT_TRUE(connection.ClosesWithin(10s)) << c.what;
    }
  }
  // Nothing that followed a refused framing was ever read as a request.
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::CreateBody("smuggled")).status, 200);
}

TEST(HostileRequests, TheRequestLogShowsARequestTargetEscaped) {
  MOXScratchServerProgram server(std::vector<std::string>{});  // with its request log
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"a C1 control (CSI)", "/x\xc2\x9b" "31m"},
      {"a right-to-left override", "/x\xe2\x80\xae" "002\xe2\x80\xac"},
      {"a line separator", "/x\xe2\x80\xa8" "y"},
      {"a paragraph separator", "/x\xe2\x80\xa9"},
      {"bytes that are not UTF-8", "/x\xff\xfe\xc3"},
  };
  for (const auto& c : cases) {
    MOXRawHttpConnection connection(server.Port());
    ASSERT_TRUE(connection.Send("POST " + c.target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}")) << c.what;
    EXPECT_EQ(connection.Read(30s).status, 404) << c.what;
    const std::string line = server.ReadLine(30s);
    // One line that a terminal shows as it is, the status last.
    EXPECT_EQ(line.rfind("POST /x", 0), 0u) << c.what << ": " << line;
    EXPECT_TRUE(line.size() > 4 && line.compare(line.size() - 4, 4, " 404") == 0) << c.what << ": " << line;
    EXPECT_EQ(FirstSteering(line), "") << c.what << ": " << line;
  }
  EXPECT_EQ(server.Stop(), 0);
}
