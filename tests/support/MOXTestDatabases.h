#pragma once
// The databases that the server's tests run on: a fixture derived from MOXOnEveryDatabase runs each
// of its tests once on SQLite (the server fixture's scratch file) and once on PostgreSQL (a new
// database of the test program's shared cluster per test).
#include <gtest/gtest.h>

#include <string>

#include "MOXAuthoringServerOptions.h"

enum class MOXTestDatabase { Sqlite, Postgres };

// iOptions with their database on iKind: as given for SQLite, a new database of the shared cluster
// for PostgreSQL (an address where none listens when no cluster runs here: the server then fails to
// start, and the test with it).
MOXAuthoringServerOptions MOXOnDatabase(MOXTestDatabase iKind, MOXAuthoringServerOptions iOptions = {});

class MOXOnEveryDatabase : public ::testing::TestWithParam<MOXTestDatabase> {
 protected:
  // PostgreSQL without a cluster here: the test fails, or is skipped with the reason printed.
  void SetUp() override;
  static MOXAuthoringServerOptions On(MOXAuthoringServerOptions iOptions = {}) {
    return MOXOnDatabase(GetParam(), std::move(iOptions));
  }
};

std::string MOXTestDatabaseName(const ::testing::TestParamInfo<MOXTestDatabase>& iInfo);

#define MOX_ON_EVERY_DATABASE(Suite)                                                                          \
  INSTANTIATE_TEST_SUITE_P(On, Suite, ::testing::Values(MOXTestDatabase::Sqlite, MOXTestDatabase::Postgres), \
                           MOXTestDatabaseName)
