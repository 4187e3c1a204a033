#pragma once
// A database that the store runs its statements on: SQLite or PostgreSQL. The store says what runs
// (MOXAuthoringSchema's kept statements); a backend says how, and how its failures are classified.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <variant>

#include "MOXAuthoringSchema.h"

// A row of a statement's result, valid during the call that shows it.
class MOXAuthoringRow {
 public:
  virtual std::string_view Text(int iColumn) const = 0;
  virtual std::int64_t Integer(int iColumn) const = 0;

 protected:
  ~MOXAuthoringRow() = default;
};

using MOXAuthoringValue = std::variant<std::string_view, std::int64_t>;
// Called for each row; false stops.
using MOXAuthoringRowVisit = std::function<bool(const MOXAuthoringRow&)>;

// One connection, inside a transaction.
class MOXAuthoringConnection {
 public:
  // Runs a kept statement with iValues as ?1, ?2, ...; visits its rows when iVisit is given. Returns
  // the number of rows a write changed. Throws MOXAuthoringStoreError, or std::runtime_error for
  // anything that running again would not mend.
  virtual std::int64_t Run(std::size_t iWhich, std::span<const MOXAuthoringValue> iValues,
                           const MOXAuthoringRowVisit& iVisit = {}) = 0;

 protected:
  ~MOXAuthoringConnection() = default;
};

class MOXAuthoringBackend {
 public:
  virtual ~MOXAuthoringBackend() = default;
  // Runs iWork in one transaction (a write transaction when iWrite) on a connection of its own,
  // commits when it returns and rolls back when it throws. Throws as MOXAuthoringConnection::Run.
  virtual void Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork) = 0;
};
