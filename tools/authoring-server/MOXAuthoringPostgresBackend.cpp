#include "MOXAuthoringPostgresBackend.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringStoreError.h"

namespace {
namespace Schema = MOXAuthoringSchema;
namespace Uri = MOXAuthoringDatabaseUri;
using Kind = MOXAuthoringStoreError::Kind;
constexpr auto kDialect = Schema::Dialect::Postgres;

// Seconds a connection attempt may take, unless the URI or PGCONNECT_TIMEOUT says otherwise.
constexpr const char* kConnectTimeout = "5";
// Types of the values bound: PostgreSQL's oids of bytea (the texts, see MOXAuthoringSchema) and bigint.
constexpr Oid kTextOid = 17;
constexpr Oid kBigintOid = 20;
// gen_random_uuid() is built in from this version on.
constexpr int kOldestServer = 130000;

// What a failed statement means for the request, from its SQLSTATE.
std::optional<Kind> KindOf(std::string_view iState) {
  if (iState == "40001" || iState == "40P01") return Kind::Conflict;  // serialization failure, deadlock
  // A result deleted by a concurrent write between finding and connecting it: running again finds it gone.
  if (iState == "23503") return Kind::Conflict;
  // The connection ended (08...), the server shuts down or starts (57P01-3), or this server became a
  // standby (25006, read-only): another connection may find the primary.
  if (iState.substr(0, 2) == "08" || iState == "57P01" || iState == "57P02" || iState == "57P03" ||
      iState == "25006")
    return Kind::Lost;
  // A NUL or a character the database's encoding lacks; a value too long for an index.
  if (iState == "22021" || iState == "22P05" || iState == "54000") return Kind::Refused;
  return std::nullopt;
}

std::string FirstLine(const char* iMessage) {
  std::string line = iMessage ? iMessage : "";
  line = line.substr(0, line.find('\n'));
  return line.empty() ? "the connection to the database failed" : line;
}

class ResultRow final : public MOXAuthoringRow {
 public:
  explicit ResultRow(const PGresult* iResult) : mResult(iResult) {}
  std::string_view Text(int iColumn) const override {
    return std::string_view(PQgetvalue(mResult, 0, iColumn), static_cast<std::size_t>(PQgetlength(mResult, 0, iColumn)));
  }
  // Binary results: an integer in network order, 2, 4 or 8 bytes (smallint, integer, bigint).
  std::int64_t Integer(int iColumn) const override {
    const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(mResult, 0, iColumn));
    const int size = PQgetlength(mResult, 0, iColumn);
    std::uint64_t value = size > 0 && (bytes[0] & 0x80) ? ~std::uint64_t{0} : 0;  // the sign, extended
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return static_cast<std::int64_t>(value);
  }

 private:
  const PGresult* mResult;
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
}  // namespace

class MOXAuthoringPostgresBackend::Connection final : public MOXAuthoringConnection {
 public:
  explicit Connection(const std::string& iUri) : mPrepared(Schema::KeptCount, false) {
    // Before dbname, so that the URI's own settings win; client_encoding after it: the server
    // reads and writes every text as the UTF-8 it is.
    std::vector<const char*> keys{"fallback_application_name"};
    std::vector<const char*> values{"moxdq-authoring-server"};
    if (!std::getenv("PGCONNECT_TIMEOUT")) {
      keys.push_back("connect_timeout");
      values.push_back(kConnectTimeout);
    }
    keys.insert(keys.end(), {"dbname", "client_encoding", nullptr});
    values.insert(values.end(), {iUri.c_str(), "UTF8", nullptr});
    mConnection = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(mConnection) != CONNECTION_OK) {
      const std::string why = mConnection ? PQerrorMessage(mConnection) : "out of memory";
      PQfinish(mConnection);
      mConnection = nullptr;
      throw MOXAuthoringStoreError(Kind::Unreachable, Uri::Scrubbed(why, iUri));
    }
  }
  ~Connection() { PQfinish(mConnection); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  PGconn* Handle() const noexcept { return mConnection; }
  bool Broken() const noexcept { return mLost || PQstatus(mConnection) != CONNECTION_OK; }

  std::int64_t Run(std::size_t iWhich, std::span<const MOXAuthoringValue> iValues,
                   const MOXAuthoringRowVisit& iVisit) override {
    const std::size_t count = iValues.size();
    std::vector<std::string> numbers;  // the bigints, each in 8 bytes of network order
    numbers.reserve(count);
    std::vector<const char*> data(count);
    std::vector<int> lengths(count);
    std::vector<int> formats(count, 1);
    std::vector<Oid> types(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (const auto* text = std::get_if<std::string_view>(&iValues[i])) {
        data[i] = text->empty() ? "" : text->data();
        lengths[i] = static_cast<int>(text->size());
        types[i] = kTextOid;
      } else {
        const auto value = static_cast<std::uint64_t>(std::get<std::int64_t>(iValues[i]));
        std::string& bytes = numbers.emplace_back(8, '\0');
        for (int b = 0; b < 8; ++b) bytes[b] = static_cast<char>(value >> (56 - 8 * b));
        data[i] = bytes.data();
        lengths[i] = 8;
        types[i] = kBigintOid;
      }
    }
    // Appended piece by piece: a concatenated temporary trips a false -Wrestrict of g++ 12 at -O3.
    std::string name = "k";
    name += std::to_string(iWhich);
    if (!mPrepared.at(iWhich)) {
      Result prepared(PQprepare(mConnection, name.c_str(), Schema::KeptText(kDialect, iWhich).c_str(),
                                static_cast<int>(count), types.data()),
                      &PQclear);
      Check(prepared.get());
      mPrepared[iWhich] = true;
    }
    if (!PQsendQueryPrepared(mConnection, name.c_str(), static_cast<int>(count), data.data(), lengths.data(),
                             formats.data(), 1)) {
      Fail(nullptr);
    }
    // Row by row, in binary (texts as their bytes): a large answer is never held whole here, and a
    // visit may stop early.
    PQsetSingleRowMode(mConnection);
    std::int64_t changed = 0;
    bool more = static_cast<bool>(iVisit);
    std::exception_ptr visitFailed;
    std::optional<Result> failed;
    while (PGresult* next = PQgetResult(mConnection)) {
      Result result(next, &PQclear);
      switch (PQresultStatus(next)) {
        case PGRES_SINGLE_TUPLE:
          if (more) {
            try {
              more = iVisit(ResultRow(next));
            } catch (...) {
              visitFailed = std::current_exception();
              more = false;
            }
          }
          break;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
          changed = std::strtoll(PQcmdTuples(next), nullptr, 10);
          break;
        default:
          if (!failed) failed.emplace(std::move(result));
          break;
      }
    }
    if (failed) Fail(failed->get());
    if (visitFailed) std::rethrow_exception(visitFailed);
    return changed;
  }

  // Ends the transaction under way, if any; a connection where even that fails is given up.
  void RollBack() noexcept {
    if (Broken()) return;
    try {
      Run(Schema::Rollback, {}, {});
    } catch (const std::exception&) {
      mLost = true;
    }
  }

  // Runs a statement that is no kept one (the migration's), and throws on its failure.
  Result Execute(const std::string& iSql) {
    Result result(PQexec(mConnection, iSql.c_str()), &PQclear);
    Check(result.get());
    return result;
  }

 private:
  void Check(const PGresult* iResult) {
    const ExecStatusType status = iResult ? PQresultStatus(iResult) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(iResult);
  }

  [[noreturn]] void Fail(const PGresult* iResult) {
    const char* state = iResult ? PQresultErrorField(iResult, PG_DIAG_SQLSTATE) : nullptr;
    const std::string message =
        FirstLine(iResult && *PQresultErrorMessage(iResult) ? PQresultErrorMessage(iResult) : PQerrorMessage(mConnection));
    std::optional<Kind> kind = KindOf(state ? state : "");
    if (PQstatus(mConnection) != CONNECTION_OK) kind = Kind::Lost;
    if (kind == Kind::Lost) mLost = true;
    if (kind) throw MOXAuthoringStoreError(*kind, message);
    throw std::runtime_error("the database refused a statement: " + message);
  }

  PGconn* mConnection = nullptr;
  std::vector<bool> mPrepared;
  bool mLost = false;
};

MOXAuthoringPostgresBackend::MOXAuthoringPostgresBackend(std::string iUri, std::size_t iConnections,
                                                         std::chrono::milliseconds iLockWait,
                                                         std::function<void(const std::string&)> iNotice)
    : mUri(std::move(iUri)), mMaxOpen(iConnections == 0 ? 1 : iConnections), mNotice(std::move(iNotice)) {
  if (const auto problem = Uri::Problem(mUri)) {
    throw std::runtime_error("the database URI " + Uri::Shown(mUri) + " cannot be read: " + *problem);
  }
  std::unique_ptr<Connection> first;
  try {
    first = std::make_unique<Connection>(mUri);
  } catch (const MOXAuthoringStoreError& e) {
    throw std::runtime_error("cannot connect to the database " + Uri::Shown(mUri) + ": " + e.what());
  }
  try {
    Migrate(*first, iLockWait);
  } catch (const std::exception& e) {
    throw std::runtime_error("the database " + Uri::Shown(mUri) + ": " + e.what());
  }
  mOpen = 1;
  mIdle.push_back(std::move(first));
}

MOXAuthoringPostgresBackend::~MOXAuthoringPostgresBackend() = default;

void MOXAuthoringPostgresBackend::Migrate(Connection& ioConnection, std::chrono::milliseconds iLockWait) {
  if (PQserverVersion(ioConnection.Handle()) < kOldestServer) {
    throw std::runtime_error("PostgreSQL 13 or later is needed, this is " +
                             std::to_string(PQserverVersion(ioConnection.Handle())));
  }
  const char* encoding = PQparameterStatus(ioConnection.Handle(), "server_encoding");
  if (!encoding || std::strcmp(encoding, "UTF8") != 0) {
    throw std::runtime_error(std::string("its encoding is ") + (encoding ? encoding : "unknown") +
                             ", and the server stores UTF-8 (CREATE DATABASE ... ENCODING 'UTF8')");
  }
  // One instance at a time looks and decides; those that start with it wait for the lock and then
  // find the schema made. The lock ends with the transaction.
  ioConnection.Execute("BEGIN");
  try {
    ioConnection.Execute("SET LOCAL lock_timeout = " + std::to_string(iLockWait.count()));
    try {
      ioConnection.Execute("SELECT pg_advisory_xact_lock(" + std::to_string(Schema::kMigrationLock) + ")");
    } catch (const std::runtime_error&) {
      throw std::runtime_error("gave up after " + std::to_string(iLockWait.count()) +
                               " ms waiting for another instance that prepares the schema (see --lock-wait)");
    }
    const std::string table = Schema::kVersionTable;
    Result known = ioConnection.Execute("SELECT to_regclass('" + table + "') IS NOT NULL, to_regclass('result') IS NOT NULL");
    const bool versioned = *PQgetvalue(known.get(), 0, 0) == 't';
    const bool hasResults = *PQgetvalue(known.get(), 0, 1) == 't';
    std::int64_t found = 0;
    if (versioned) {
      Result version = ioConnection.Execute("SELECT max(version) FROM " + table);
      found = std::strtoll(PQgetvalue(version.get(), 0, 0), nullptr, 10);
    } else if (hasResults) {
      throw std::runtime_error("it holds a table \"result\" that this server did not make");
    }
    if (found > Schema::kVersion) throw std::runtime_error(Schema::NewerVersionMessage(found));
    if (found == 0) {
      ioConnection.Execute(Schema::CreateTables(kDialect));
      ioConnection.Execute("CREATE TABLE " + table + " (version integer NOT NULL)");
      ioConnection.Execute("INSERT INTO " + table + " VALUES (" + std::to_string(Schema::kVersion) + ")");
    }
    // Later versions migrate here, step by step, in this transaction.
    ioConnection.Execute("COMMIT");
  } catch (...) {
    PQclear(PQexec(ioConnection.Handle(), "ROLLBACK"));
    throw;
  }
}

std::unique_ptr<MOXAuthoringPostgresBackend::Connection> MOXAuthoringPostgresBackend::Take() {
  {
    std::unique_lock lock(mMutex);
    mFreed.wait(lock, [this] { return !mIdle.empty() || mOpen < mMaxOpen; });
    if (!mIdle.empty()) {
      auto connection = std::move(mIdle.back());
      mIdle.pop_back();
      return connection;
    }
    ++mOpen;
  }
  try {
    auto connection = std::make_unique<Connection>(mUri);
    Tell(true, {});
    return connection;
  } catch (const MOXAuthoringStoreError& e) {
    {
      std::lock_guard lock(mMutex);
      --mOpen;
    }
    mFreed.notify_one();
    Tell(false, e.what());
    throw;
  }
}

void MOXAuthoringPostgresBackend::Give(std::unique_ptr<Connection> iConnection) {
  {
    std::lock_guard lock(mMutex);
    if (iConnection->Broken()) {
      // The others idle since may have broken with it (a restart of the server): each is opened anew.
      mOpen -= mIdle.size() + 1;
      mIdle.clear();
    } else {
      mIdle.push_back(std::move(iConnection));
    }
  }
  mFreed.notify_all();
}

void MOXAuthoringPostgresBackend::Tell(bool iReachable, const std::string& iWhy) {
  if (mReachable.exchange(iReachable) == iReachable || !mNotice) return;
  mNotice(iReachable ? "the database is reachable again" : "the database cannot be reached: " + iWhy);
}

void MOXAuthoringPostgresBackend::Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork) {
  std::unique_ptr<Connection> connection = Take();
  bool committing = false;
  try {
    connection->Run(iWrite ? Schema::BeginWrite : Schema::BeginRead, {}, {});
    iWork(*connection);
    committing = true;
    connection->Run(Schema::Commit, {}, {});
  } catch (const MOXAuthoringStoreError& e) {
    connection->RollBack();
    const bool broken = connection->Broken();
    Give(std::move(connection));
    if (broken && committing && iWrite) {
      throw MOXAuthoringStoreError(Kind::CommitUnknown,
                                   "the connection to the database broke while a write was committed: " +
                                       std::string(e.what()));
    }
    throw;
  } catch (...) {
    connection->RollBack();
    Give(std::move(connection));
    throw;
  }
  Give(std::move(connection));
}
