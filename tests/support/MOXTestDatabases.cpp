/*
 * Runs one suite on SQLite and PostgreSQL, the test parameter choosing the database.
 */
#if MOX_HAVE_AUTHORING_SERVER
#include "MOXTestDatabases.h"

#include "MOXPostgresCluster.h"

MOXAuthoringServerOptions MOXOnDatabase(MOXTestDatabase iKind, MOXAuthoringServerOptions iOptions) {
  if (iKind == MOXTestDatabase::Sqlite) return iOptions;
  MOXPostgresCluster* cluster = MOXPostgresCluster::Shared();
  // Each call makes a new database. Without a cluster the URI names a nonexistent socket folder,
  // so connecting fails.
  iOptions.database = cluster ? cluster->NewDatabase("suite") : "postgresql:///none?host=/nonexistent/no-test-cluster";
  return iOptions;
}

void MOXOnEveryDatabase::SetUp() {
  if (GetParam() == MOXTestDatabase::Postgres) MOX_REQUIRE_POSTGRES(MOXPostgresCluster::Shared());
}

std::string MOXTestDatabaseName(const ::testing::TestParamInfo<MOXTestDatabase>& iInfo) {
  return iInfo.param == MOXTestDatabase::Sqlite ? "Sqlite" : "Postgres";
}
#endif
