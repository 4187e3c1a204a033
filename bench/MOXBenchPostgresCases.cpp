// The reference server over PostgreSQL: per request, against what its requests cost without it (a
// bare HTTP server and a bare libpq client that makes the same inserts), and a print of many
// attached results on a database that has no statistics yet, against the same print once analyzed.
// Each case starts a private cluster of its own (the tests' one, on a Unix socket only).
#include <libpq-fe.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include "MOXAuthoringSchema.h"
#include "MOXAuthoringWire.h"
#include "MOXBenchBodies.h"
#include "MOXBenchCase.h"
#include "MOXBenchCurlClient.h"
#include "MOXBenchProductTree.h"
#include "MOXBenchServer.h"
#include "MOXBenchSpread.h"
#include "MOXPostgresCluster.h"
#include "MOXSecurityContextText.h"

namespace {

namespace Schema = MOXAuthoringSchema;
namespace Wire = MOXAuthoringWire;

constexpr const char* kContext = "Designer.Bench.Postgres";
constexpr const char* kReferenceId = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kWeakRef = "BENCHPROFILE";
constexpr int kCalls = 2000;
constexpr int kAttachedResults = 2400;

std::unique_ptr<MOXBenchCurlClient> ClientOf(const std::string& iUrl) {
  return std::make_unique<MOXBenchCurlClient>(iUrl + Wire::kServicePath,
                                              std::string(Wire::kSecurityContextHeader) + ": " + kContext);
}

// The values of one statement, bound as the server binds them: texts as bytea, integers as bigint,
// both in binary.
class BoundValues {
 public:
  void Text(std::string_view iText) {
    mKept.emplace_back(iText);
    Add(17, mKept.size() - 1);
  }
  void Integer(std::int64_t iValue) {
    std::string bytes(8, '\0');
    for (int b = 0; b < 8; ++b) bytes[b] = static_cast<char>(static_cast<std::uint64_t>(iValue) >> (56 - 8 * b));
    mKept.push_back(std::move(bytes));
    Add(20, mKept.size() - 1);
  }
  int Count() const { return static_cast<int>(mTypes.size()); }
  const Oid* Types() const { return mTypes.data(); }
  // Pointers into the values kept: taken once every value is in.
  std::vector<const char*> Data() const {
    std::vector<const char*> data;
    for (const std::size_t i : mWhich) data.push_back(mKept[i].data());
    return data;
  }
  std::vector<int> Lengths() const {
    std::vector<int> lengths;
    for (const std::size_t i : mWhich) lengths.push_back(static_cast<int>(mKept[i].size()));
    return lengths;
  }

 private:
  void Add(Oid iType, std::size_t iKept) {
    mTypes.push_back(iType);
    mWhich.push_back(iKept);
  }
  std::vector<std::string> mKept;
  std::vector<std::size_t> mWhich;
  std::vector<Oid> mTypes;
};

// A create and a connect as the server's store makes them, by libpq alone on one connection: the
// schema's own statements, each prepared on first use.
class BarePostgresClient {
 public:
  explicit BarePostgresClient(const std::string& iUri) : mConnection(PQconnectdb(iUri.c_str())) {
    if (PQstatus(mConnection) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(mConnection);
      PQfinish(mConnection);
      throw std::runtime_error("the bare client cannot connect: " + why);
    }
    const auto context = MOXSecurityContextText::Split(kContext);
    mOrganization = context->organization;
    mSpace = context->space;
  }
  ~BarePostgresClient() { PQfinish(mConnection); }
  BarePostgresClient(const BarePostgresClient&) = delete;
  BarePostgresClient& operator=(const BarePostgresClient&) = delete;

  void Create(const std::string& iName, const std::string& iContent) {
    Run(Schema::BeginWrite, {});
    const std::int64_t now = std::time(nullptr);
    BoundValues result;
    for (const std::string_view text : {std::string_view(Wire::kResultType), std::string_view(iName),
                                        std::string_view(Wire::kFirstRevision), std::string_view(Wire::kResultPolicy),
                                        std::string_view(MOXBenchServer::kOwner), std::string_view(mOrganization),
                                        std::string_view(mSpace)}) {
      result.Text(text);
    }
    result.Integer(now);
    result.Integer(now);
    const std::string id = Run(Schema::InsertResult, result);
    BoundValues attributes;
    attributes.Integer(BigEndian(id));
    const std::string_view rows[][2] = {{Wire::kTitleAttribute, iName},
                                        {Wire::kContentAttribute, iContent},
                                        {Wire::kProfileWeakRefAttribute, kWeakRef}};
    std::int64_t position = 0;
    for (const auto& [name, value] : rows) {
      attributes.Integer(++position);
      attributes.Text(name);
      attributes.Text(value);
    }
    Run(Schema::FirstInsertAttributes + std::size(rows) - 1, attributes);
    Run(Schema::Commit, {});
  }

  void Connect(const std::string& iName) {
    Run(Schema::BeginWrite, {});
    BoundValues values;
    for (const std::string_view text : {std::string_view(Wire::kResultType), std::string_view(iName),
                                        std::string_view(Wire::kFirstRevision), std::string_view(mOrganization),
                                        std::string_view(mSpace), std::string_view(Wire::kRelation),
                                        std::string_view(kReferenceId)}) {
      values.Text(text);
    }
    Run(Schema::ConnectVisible, values);
    Run(Schema::Commit, {});
  }

  // Column 1 of the first row of iSql's answer, as text ("" when it has none).
  std::string Ask(const std::string& iSql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(mConnection, iSql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK && PQresultStatus(result.get()) != PGRES_COMMAND_OK)
      throw std::runtime_error(std::string("the bare client's query failed: ") + PQerrorMessage(mConnection));
    return PQntuples(result.get()) > 0 ? PQgetvalue(result.get(), 0, 0) : "";
  }

 private:
  static std::int64_t BigEndian(const std::string& iBytes) {
    std::uint64_t value = 0;
    for (const char c : iBytes) value = (value << 8) | static_cast<unsigned char>(c);
    return static_cast<std::int64_t>(value);
  }

  // Runs kept statement iWhich; the first column of its first row, in binary ("" when none).
  std::string Run(std::size_t iWhich, const BoundValues& iValues) {
    // Appended piece by piece: a concatenated temporary trips a false -Wrestrict of g++ 12 at -O3.
    std::string name = "k";
    name += std::to_string(iWhich);
    if (mPrepared.size() <= iWhich) mPrepared.resize(iWhich + 1, false);
    if (!mPrepared[iWhich]) {
      Check(PQprepare(mConnection, name.c_str(), Schema::KeptText(Schema::Dialect::Postgres, iWhich).c_str(),
                      iValues.Count(), iValues.Types()));
      mPrepared[iWhich] = true;
    }
    const std::vector<const char*> data = iValues.Data();
    const std::vector<int> lengths = iValues.Lengths();
    const std::vector<int> formats(data.size(), 1);
    return Check(PQexecPrepared(mConnection, name.c_str(), iValues.Count(), data.data(), lengths.data(),
                                formats.data(), 1));
  }

  std::string Check(PGresult* iResult) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(iResult, &PQclear);
    const ExecStatusType status = PQresultStatus(iResult);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(std::string("the bare client's statement failed: ") + PQerrorMessage(mConnection));
    if (PQntuples(iResult) == 0) return "";
    return std::string(PQgetvalue(iResult, 0, 0), static_cast<std::size_t>(PQgetlength(iResult, 0, 0)));
  }

  PGconn* mConnection;
  std::string mOrganization;
  std::string mSpace;
  std::vector<bool> mPrepared;
};

// A private cluster and a new database in it.
struct BenchCluster {
  explicit BenchCluster(MOXPostgresCluster::Settings iSettings = {}) : cluster(std::move(iSettings)) {
    std::string error;
    if (!cluster.Start(error)) throw std::runtime_error("PostgreSQL did not start: " + error);
  }
  std::string NewDatabase(const std::string& iName, const std::string& iTemplate = "template0") {
    std::string error;
    if (!cluster.Sql("CREATE DATABASE " + iName + " TEMPLATE " + iTemplate + " ENCODING 'UTF8'", error))
      throw std::runtime_error("cannot make a database: " + error);
    return cluster.Uri(iName);
  }
  MOXPostgresCluster cluster;
};

// One database; the reference server over it; a bare HTTP server; the bare libpq client on it too.
struct RequestsData : BenchCluster {
  RequestsData()
      : database(NewDatabase("bench_requests")),
        server(MOXBenchServer::Over{database}),
        bare(R"({"result":"ok"})"),
        serverClient(ClientOf(server.Url())),
        bareClient(ClientOf(bare.Url())),
        content(MOXBenchProductTree(1).Content()),
        postgres(database) {}

  void Ours(const std::string& iName) {
    serverClient->Post(MOXBenchBodies::Create(iName, content, kWeakRef));
    serverClient->Post(MOXBenchBodies::Connect(iName, kReferenceId));
  }
  // The same bodies to the bare HTTP server.
  void Http(const std::string& iName) {
    bareClient->Post(MOXBenchBodies::Create(iName, content, kWeakRef));
    bareClient->Post(MOXBenchBodies::Connect(iName, kReferenceId));
  }
  // What the server's store makes of them, by libpq alone.
  void Database(const std::string& iName) {
    postgres.Create(iName, content);
    postgres.Connect(iName);
  }

  // What the database holds of result iName, its own name and dates aside.
  std::string Stored(const std::string& iName) {
    return postgres.Ask(
        "SELECT concat_ws('|', r.type, r.revision, r.policy, r.owner, r.organization, r.space, "
        "(SELECT string_agg(a.position || ' ' || encode(a.name, 'hex') || ' ' || "
        "CASE WHEN a.value = r.name THEN 'its name' ELSE md5(a.value) END, ',' ORDER BY a.position) "
        "FROM attribute a WHERE a.result_id = r.id), "
        "(SELECT string_agg(encode(c.relation, 'hex') || ' ' || encode(c.to_id, 'hex'), ',') "
        "FROM connection c WHERE c.result_id = r.id)) FROM result r WHERE r.name = convert_to('" +
        iName + "', 'UTF8')");
  }

  const std::string database;
  MOXBenchServer server;
  MOXBenchServer bare;
  std::unique_ptr<MOXBenchCurlClient> serverClient;
  std::unique_ptr<MOXBenchCurlClient> bareClient;
  std::string content;
  BarePostgresClient postgres;
};

// Ours: the requests to the server. The anchor: the same bodies to the bare HTTP server; the floor:
// what the server makes of them in the database, by the bare libpq client. Each side timed on its
// own, so that neither's waits on its peer add to the other's.
MOXBenchPair PrepareRequests() {
  auto data = std::make_shared<RequestsData>();
  const auto timed = [data](void (RequestsData::*iCall)(const std::string&)) {
    return [data, iCall](benchmark::State& ioState) {
      for (auto _ : ioState) {
        MOXBenchRunSpread(1, kCalls, [&](int, int) { ((*data).*iCall)(MOXBenchBodies::NewName()); });
      }
    };
  };
  MOXBenchPair pair;
  pair.ours = timed(&RequestsData::Ours);
  pair.anchor = timed(&RequestsData::Http);
  pair.floor = timed(&RequestsData::Database);
  pair.verify = [data]() -> std::string {
    const std::string ours = MOXBenchBodies::NewName();
    const std::string bare = MOXBenchBodies::NewName();
    data->Ours(ours);
    data->Database(bare);
    const std::string stored = data->Stored(ours);
    const std::string made = data->Stored(bare);
    if (stored.empty() || stored != made) return "the bare client stores \"" + made + "\", the server \"" + stored + "\"";
    return "";
  };
  pair.units = 2.0 * kCalls;  // two requests per call
  pair.keep = data;
  return pair;
}

// kAttachedResults results attached to one reference, made through the server, then two copies of
// that database: one never analyzed (the cluster's autovacuum is off), as a new team database is
// until autovacuum first comes by, and one analyzed. A server over each.
struct PrintData : BenchCluster {
  PrintData() : BenchCluster(MOXPostgresCluster::Settings{{"autovacuum = off"}, {}, nullptr}) {
    Fill(NewDatabase("bench_source"));
    const std::string fresh = NewDatabase("bench_fresh", "bench_source");
    const std::string analyzed = NewDatabase("bench_analyzed", "bench_source");
    std::string error;
    if (!cluster.Sql("ANALYZE", error, "bench_analyzed")) throw std::runtime_error("ANALYZE failed: " + error);
    freshServer = std::make_unique<MOXBenchServer>(MOXBenchServer::Over{fresh});
    analyzedServer = std::make_unique<MOXBenchServer>(MOXBenchServer::Over{analyzed});
    freshClient = ClientOf(freshServer->Url());
    analyzedClient = ClientOf(analyzedServer->Url());
  }

  // Its server ends before the copies are made: a database is copied only while nobody uses it.
  static void Fill(const std::string& iDatabase) {
    MOXBenchServer server(MOXBenchServer::Over{iDatabase});
    auto client = ClientOf(server.Url());
    const std::string content = MOXBenchProductTree(1).Content();
    for (int i = 0; i < kAttachedResults; ++i) {
      const std::string name = MOXBenchBodies::NewName();
      client->Post(MOXBenchBodies::Create(name, content, kWeakRef));
      client->Post(MOXBenchBodies::Connect(name, kReferenceId));
    }
  }

  std::size_t Print(MOXBenchCurlClient& ioClient) { return ioClient.Post(body).size(); }

  const std::string body = MOXBenchBodies::Print(kReferenceId);
  std::unique_ptr<MOXBenchServer> freshServer;
  std::unique_ptr<MOXBenchServer> analyzedServer;
  std::unique_ptr<MOXBenchCurlClient> freshClient;
  std::unique_ptr<MOXBenchCurlClient> analyzedClient;
};

MOXBenchPair PreparePrint() {
  auto data = std::make_shared<PrintData>();
  MOXBenchPair pair;
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(data->Print(*data->freshClient));
  };
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(data->Print(*data->analyzedClient));
  };
  pair.verify = [data]() -> std::string {
    const std::size_t fresh = data->Print(*data->freshClient);
    const std::size_t analyzed = data->Print(*data->analyzedClient);
    if (fresh != analyzed) return "the two databases print " + std::to_string(fresh) + " and " + std::to_string(analyzed) + " bytes";
    return "";
  };
  pair.keep = data;
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchPostgresCases() {
  // Held against the anchor and the floor together only.
  MOXBenchCase requests = MOXBenchCase::AgainstServer("server per request on PostgreSQL", kCalls, 0,
                                                      "bare cpp-httplib server, the same bodies", PrepareRequests);
  requests.floorLimit = 1.3;
  requests.unitName = "request";
  requests.floorName = "bare libpq client, the same prepared inserts";

  MOXBenchCase print = MOXBenchCase::AgainstServer("print of attached results, PostgreSQL not analyzed yet",
                                                   kAttachedResults, 1.3,
                                                   "the same print from a copy of the database after ANALYZE", PreparePrint);
  print.minRounds = 5;  // one call of a few tens of milliseconds a round, against the loaded run queue
  return {requests, print};
}
