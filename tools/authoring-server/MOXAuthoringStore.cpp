/*
 * Turns each request into one piece of work on a connection and hands it to the SQLite or
 * PostgreSQL backend chosen at opening. The work names kept statements by their index in the
 * schema and passes values in the order of their parameters. Transact may run the same work
 * several times, so the lambdas set their outcome afresh on each run instead of relying on what an
 * earlier one left. Results travel out through captured variables, which count only once Transact
 * has returned.
 */
#include "MOXAuthoringStore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <thread>

#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringPostgresBackend.h"
#include "MOXAuthoringSqliteBackend.h"

namespace {
namespace Schema = MOXAuthoringSchema;

// A transaction runs this many times at most before the request is answered that the database is busy.
constexpr int kAttempts = 5;
// The pause before the next run grows from the first to the last; each is drawn between half and
// all of it, so that transactions that met once meet again less likely.
constexpr std::chrono::milliseconds kFirstPause{2};
constexpr std::chrono::milliseconds kLastPause{100};

// iAttempt is the run that just failed, from 1. The longest pause doubles with it: 2, 4, 8 and 16
// ms after runs 1 to 4, so the pause after run 3 is drawn from 4 to 8 ms. The cap would first
// matter at 7, where 128 ms becomes 100.
void PauseBeforeAttempt(int iAttempt) {
  // One generator per thread, so that drawing needs no lock and threads do not share a sequence.
  thread_local std::minstd_rand draw{std::random_device{}()};
  const auto longest = std::min(kLastPause, kFirstPause * (1 << (iAttempt - 1)));
  std::uniform_int_distribution<long> pick(longest.count() / 2, longest.count());
  std::this_thread::sleep_for(std::chrono::milliseconds(pick(draw)));
}

// Taken by value so that a missing notice can be filled in. Whatever is not a PostgreSQL URI is
// opened as an SQLite path, and durability goes to SQLite only, the connection count to PostgreSQL
// only.
std::unique_ptr<MOXAuthoringBackend> OpenBackend(MOXAuthoringStore::Settings iSettings) {
  if (!iSettings.notice) {
    iSettings.notice = [](const std::string& iLine) { std::fprintf(stderr, "%s\n", iLine.c_str()); };
  }
  if (MOXAuthoringDatabaseUri::IsPostgres(iSettings.database)) {
    return std::make_unique<MOXAuthoringPostgresBackend>(iSettings.database, iSettings.connections, iSettings.lockWait,
                                                         iSettings.notice);
  }
  return std::make_unique<MOXAuthoringSqliteBackend>(iSettings.database, iSettings.durability, iSettings.lockWait,
                                                      iSettings.notice);
}

using Value = MOXAuthoringValue;
}  // namespace

MOXAuthoringStore::MOXAuthoringStore(const Settings& iSettings) : mBackend(OpenBackend(iSettings)) {}

MOXAuthoringStore::MOXAuthoringStore(const std::string& iPath) : MOXAuthoringStore([&] {
  Settings settings;
  settings.database = iPath;
  return settings;
}()) {}

MOXAuthoringStore::~MOXAuthoringStore() = default;

// Only a MOXAuthoringStoreError that allows it leads to another run; other exceptions leave at
// once. The fifth failure is thrown with its kind kept, so that callers can still tell a lost
// connection from a conflict, and no pause follows it.
void MOXAuthoringStore::Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork,
                                 const bool* iShown) {
  for (int attempt = 1;; ++attempt) {
    try {
      mBackend->Transact(iWrite, iWork);
      return;
    } catch (const MOXAuthoringStoreError& e) {
      // Read through the pointer after the failure, so it tells what this very run has shown.
      if (!e.MayRunAgain() || (iShown && *iShown)) throw;
      if (attempt == kAttempts) {
        throw MOXAuthoringStoreError(e.GetKind(), std::string(e.GetKind() == MOXAuthoringStoreError::Kind::Lost
                                                                  ? "the connection to the database broke"
                                                                  : "other writes were in the way") +
                                                      " through " + std::to_string(kAttempts) + " attempts: " + e.what());
      }
    }
    PauseBeforeAttempt(attempt);
  }
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Create(MOXAuthoringResultRecord& ioResult) {
  Outcome outcome = Outcome::Done;
  Transact(true, [&](MOXAuthoringConnection& iConnection) {
    const std::array<Value, 9> values{ioResult.type, ioResult.name,  ioResult.revision,
                                      ioResult.policy, ioResult.owner, ioResult.organization,
                                      ioResult.space,  ioResult.created, ioResult.modified};
    std::int64_t id = 0;  // row ids start at 1
    iConnection.Run(Schema::InsertResult, values, [&](const MOXAuthoringRow& iRow) {
      id = iRow.Integer(0);
      // Copied because the row's text is valid only during the visit.
      ioResult.physicalId = std::string(iRow.Text(1));
      return true;
    });
    // The insert gave no row back, so nothing was stored and the attributes must not be either.
    if (id == 0) {
      outcome = Outcome::Exists;
      return;
    }
    // An earlier run that was rolled back may have left Exists here.
    outcome = Outcome::Done;
    const auto& attributes = ioResult.attributes;
    std::vector<Value> rowValues;
    // There is one kept statement for each number of rows up to the block size. With N rows per
    // insert, N + 2 attributes run the statement for N rows, then the one at FirstInsertAttributes
    // + 1 for the last two.
    for (std::size_t first = 0; first < attributes.size(); first += Schema::kAttributeRowsPerInsert) {
      const std::size_t rows = std::min(Schema::kAttributeRowsPerInsert, attributes.size() - first);
      // Starts the block over with the id, which is passed once; three values per row follow, so
      // two rows make seven values.
      rowValues.assign(1, id);
      for (std::size_t row = 0; row < rows; ++row) {
        const auto& [name, value] = attributes[first + row];
        // Positions start at 1 and run on across blocks, which keeps the order of the attributes.
        rowValues.emplace_back(static_cast<std::int64_t>(first + row + 1));
        rowValues.emplace_back(name);
        rowValues.emplace_back(value);
      }
      iConnection.Run(Schema::FirstInsertAttributes + rows - 1, rowValues);
    }
  });
  return outcome;
}

namespace {
// Gives the row id of the result, or 0 when the key's organization and space hold none. The id
// comes out through the visit, because the count Run returns says nothing about a read.
std::int64_t FindVisible(MOXAuthoringConnection& iConnection, const MOXAuthoringResultRecord& iKey) {
  const std::array<Value, 5> values{iKey.type, iKey.name, iKey.revision, iKey.organization, iKey.space};
  std::int64_t id = 0;
  iConnection.Run(Schema::FindVisible, values, [&](const MOXAuthoringRow& iRow) {
    id = iRow.Integer(0);
    return false;
  });
  return id;
}
}  // namespace

MOXAuthoringStore::Outcome MOXAuthoringStore::Connect(const MOXAuthoringResultRecord& iKey,
                                                      const std::string& iRelation, const std::string& iToId) {
  Outcome outcome = Outcome::Done;
  Transact(true, [&](MOXAuthoringConnection& iConnection) {
    // One statement, the usual case: a new connection.
    const std::array<Value, 7> values{iKey.type, iKey.name, iKey.revision, iKey.organization,
                                      iKey.space, iRelation, iToId};
    if (iConnection.Run(Schema::ConnectVisible, values) > 0) {
      outcome = Outcome::Done;
      return;
    }
    // Nothing changed: the result is missing, or the connection is there already.
    const std::int64_t id = FindVisible(iConnection, iKey);
    if (id == 0) {
      outcome = Outcome::NotFound;
      return;
    }
    const std::array<Value, 3> connection{id, iRelation, iToId};
    // The result exists, so an insert that changes no row means that the connection was there
    // before.
    outcome = iConnection.Run(Schema::InsertConnection, connection) > 0 ? Outcome::Done : Outcome::Unchanged;
  });
  return outcome;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Delete(const MOXAuthoringResultRecord& iKey,
                                                     std::int64_t& oConnections) {
  Outcome outcome = Outcome::Done;
  Transact(true, [&](MOXAuthoringConnection& iConnection) {
    const std::int64_t id = FindVisible(iConnection, iKey);
    if (id == 0) {
      outcome = Outcome::NotFound;
      return;
    }
    const std::array<Value, 1> values{id};
    // Set only once the result is found; after NotFound the caller's value is untouched by that
    // run. The count is taken before the delete, in the same transaction, while the result is
    // still there.
    oConnections = 0;
    iConnection.Run(Schema::CountConnections, values, [&](const MOXAuthoringRow& iRow) {
      oConnections = iRow.Integer(0);
      return false;
    });
    iConnection.Run(Schema::DeleteResult, values);
    outcome = Outcome::Done;
  });
  return outcome;
}

void MOXAuthoringStore::VisitAttached(const MOXAuthoringResultRecord& iKey, const std::string& iRelation,
                                      const std::string& iToId, const std::vector<Field>& iFields,
                                      const Visit& iVisit) {
  // Once a row was shown to iVisit, a failure is no longer mended by running again.
  bool shown = false;
  Transact(false, [&](MOXAuthoringConnection& iConnection) {
    // A false from iVisit ends the current query and, through this flag, the remaining fields too.
    bool more = true;
    for (std::size_t i = 0; i < iFields.size() && more; ++i) {
      const Field& field = iFields[i];
      const bool number = field.column == Field::Column::Modified;
      std::vector<Value> values{iToId, iRelation, iKey.organization, iKey.space};
      // Only the attribute query has a fifth parameter. The index below adds the column's enum
      // value, so the enum and the kept statements must stay in the same order.
      if (field.column == Field::Column::Attribute) values.emplace_back(field.attribute);
      iConnection.Run(Schema::FirstAttached + static_cast<std::size_t>(field.column), values,
                      [&](const MOXAuthoringRow& iRow) {
                        // Set before the call, so that a row counts as shown even when iVisit
                        // throws.
                        shown = true;
                        more = iVisit(i, number ? std::string_view() : iRow.Text(0), number ? iRow.Integer(0) : 0);
                        return more;
                      });
    }
  }, &shown);
}

// Goes through Transact, so a passing failure is retried first and false may come only after
// several runs.
bool MOXAuthoringStore::Reachable() {
  try {
    Transact(false, [](MOXAuthoringConnection& iConnection) { iConnection.Run(Schema::Ping, {}); });
    return true;
  } catch (const MOXAuthoringStoreError&) {
    return false;
  }
}
