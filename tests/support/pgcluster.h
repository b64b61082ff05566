#pragma once
// A throwaway PostgreSQL cluster for the tests: the one a test run shares (tests/support/pgcluster.sh)
// or, for a program run alone, one made with initdb in a temporary folder, listening
// on a Unix socket there only, run as the unprivileged `postgres` user when the tests run as
// root (initdb refuses root), stopped when the test program ends.
#include <QString>

namespace kestrum::test {

// Whether this run's data tests use the server (KESTRUM_TEST_ENGINE=server).
bool serverEngineChosen();
// The connection address of a new, empty database on the cluster (started on first use);
// empty, with the reason in *error, when no cluster could be started.
QString freshServerDatabase(QString* error);

} // namespace kestrum::test
