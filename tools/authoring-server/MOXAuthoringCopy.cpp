#include "MOXAuthoringCopy.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringPostgresBackend.h"
#include "MOXAuthoringSqliteBackend.h"
#include "MOXAuthoringStoreError.h"

namespace {
namespace Schema = MOXAuthoringSchema;

// What a table's rows are read with and copied with, and which of its columns are integers.
struct Table {
  const char* name;
  std::size_t read;
  std::size_t copy;
  std::size_t count;
  std::vector<bool> integer;  // by column
};
const std::array<Table, 3> kTables{{
    {"results", Schema::ReadResults, Schema::CopyResult, Schema::CountResults,
     {true, false, false, false, false, false, false, false, false, true, true}},
    {"attributes", Schema::ReadAttributes, Schema::CopyAttribute, Schema::CountAttributes, {true, true, false, false}},
    {"connections", Schema::ReadConnections, Schema::CopyConnection, Schema::CountAllConnections,
     {true, true, false, false}},
}};

std::int64_t Count(MOXAuthoringConnection& iConnection, std::size_t iWhich) {
  std::int64_t count = 0;
  iConnection.Run(iWhich, {}, [&](const MOXAuthoringRow& iRow) {
    count = iRow.Integer(0);
    return false;
  });
  return count;
}

// A row's values: its integers, and views of its texts valid while the row is.
std::vector<MOXAuthoringValue> ValuesOf(const MOXAuthoringRow& iRow, const Table& iTable) {
  std::vector<MOXAuthoringValue> values;
  for (std::size_t column = 0; column < iTable.integer.size(); ++column) {
    const int at = static_cast<int>(column);
    if (iTable.integer[column]) {
      values.emplace_back(iRow.Integer(at));
    } else {
      values.emplace_back(iRow.Text(at));
    }
  }
  return values;
}

// SHA-256 over every value of every row, each with its kind and length first, so that no two
// different contents hash alike by where one value ends and the next begins.
class Checksum {
 public:
  Checksum() : mContext(EVP_MD_CTX_new(), &EVP_MD_CTX_free) { EVP_DigestInit_ex(mContext.get(), EVP_sha256(), nullptr); }
  void Add(const std::vector<MOXAuthoringValue>& iValues) {
    for (const MOXAuthoringValue& value : iValues) {
      // Appended piece by piece: a concatenated temporary trips a false -Wrestrict of g++ 12 at -O3.
      std::string bytes;
      if (const auto* text = std::get_if<std::string_view>(&value)) {
        bytes += 't';
        bytes += std::to_string(text->size());
        bytes += ':';
        bytes += *text;
      } else {
        bytes += 'i';
        bytes += std::to_string(std::get<std::int64_t>(value));
        bytes += ';';
      }
      EVP_DigestUpdate(mContext.get(), bytes.data(), bytes.size());
    }
    EVP_DigestUpdate(mContext.get(), "\n", 1);
  }
  std::string Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(mContext.get(), digest, &size);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 15];
    }
    return hex;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> mContext;
};

struct Side {
  std::array<std::int64_t, 3> counts{};
  std::string checksum;
};

// Counts and hashes every row of one side; iCopyTo, when given, receives each row as it is read.
Side Read(MOXAuthoringConnection& iFrom, MOXAuthoringConnection* iCopyTo) {
  Side side;
  Checksum checksum;
  for (std::size_t t = 0; t < kTables.size(); ++t) {
    const Table& table = kTables[t];
    iFrom.Run(table.read, {}, [&](const MOXAuthoringRow& iRow) {
      const std::vector<MOXAuthoringValue> values = ValuesOf(iRow, table);
      checksum.Add(values);
      if (iCopyTo) iCopyTo->Run(table.copy, values);
      ++side.counts[t];
      return true;
    });
    if (Count(iFrom, table.count) != side.counts[t]) throw std::runtime_error(std::string("the ") + table.name + " changed while read");
  }
  side.checksum = checksum.Hex();
  return side;
}
}  // namespace

MOXAuthoringCopyReport MOXAuthoringCopyDatabase(const std::string& iFrom, const std::string& iTo) {
  namespace Uri = MOXAuthoringDatabaseUri;
  if (!Uri::IsPostgres(iTo)) throw std::runtime_error("--to must be a postgresql:// or postgres:// URI");
  MOXAuthoringSqliteBackend source(iFrom, MOXAuthoringSqliteBackend::ReadOnly{});
  MOXAuthoringPostgresBackend target(iTo, 1, std::chrono::seconds(10), {});
  Side from;
  Side to;
  try {
    target.Transact(true, [&](MOXAuthoringConnection& ioTarget) {
      ioTarget.Run(Schema::LockForCopy, {});
      std::array<std::int64_t, 3> there{};
      for (std::size_t t = 0; t < kTables.size(); ++t) there[t] = Count(ioTarget, kTables[t].count);
      if (there[0] + there[1] + there[2] > 0) {
        throw std::runtime_error("the target database is not empty (" + std::to_string(there[0]) + " results, " +
                                 std::to_string(there[1]) + " attributes, " + std::to_string(there[2]) +
                                 " connections): copy only into an empty database");
      }
      source.Transact(false, [&](MOXAuthoringConnection& ioSource) { from = Read(ioSource, &ioTarget); });
      ioTarget.Run(Schema::FollowCopiedIds, {});
      // Read back in the same transaction: nothing is committed unless both sides agree.
      to = Read(ioTarget, nullptr);
      if (to.counts != from.counts || to.checksum != from.checksum) {
        throw std::runtime_error("the copy differs from its source (checksum " + to.checksum + " against " +
                                 from.checksum + "): nothing was committed");
      }
    });
  } catch (const MOXAuthoringStoreError& e) {
    throw std::runtime_error("the copy into " + Uri::Shown(iTo) + " failed, nothing was committed: " + e.what());
  }
  return {from.counts[0], from.counts[1], from.counts[2], from.checksum};
}
