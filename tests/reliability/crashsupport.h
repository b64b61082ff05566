#pragma once
// Child runs of the command-line tool for the crash-safety tests: run to the end, or kill with
// SIGKILL after a delay; and a look at a database file from outside the child.
#include <QString>
#include <QStringList>

namespace kestrum::test {

struct ChildRun {
    bool finished = false;  // ended by itself (not killed)
    int exitCode = -1;
    QString errors;         // what it wrote to standard error
    qint64 ms = 0;
};

// Runs `kestrum --data location args...`; killAfterMs < 0 lets it finish.
ChildRun runKestrum(const QString& location, const QStringList& args, int killAfterMs = -1);

// The database file of a data location, and whether a write was cut off in it (a journal left).
QString databaseFile(const QString& location);
bool hasHotJournal(const QString& location);

// Copies a database file into a fresh data location (created).
bool placeDatabase(const QString& sourceFile, const QString& location);

// Runs one statement on another database file than the process-wide one and restores the path.
QStringList selectColumn(const QString& file, const QString& statement);

} // namespace kestrum::test
