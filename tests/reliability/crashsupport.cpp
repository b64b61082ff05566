/*
 * Drives the kestrum program as a child process on a given data location and inspects the database
 * file it leaves behind. A test places a database, runs or kills the child, then reads the file
 * through the process-wide connection, pointed at it for one statement.
 */
#include "crashsupport.h"

#include "data/database.h"
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace kestrum::test {

ChildRun runKestrum(const QString& location, const QStringList& args, int killAfterMs)
{
    ChildRun r;
    QProcess p;
    p.setProgram(binDir() + QStringLiteral("/kestrum"));
    p.setArguments(QStringList{QStringLiteral("--data"), location} + args);
    QElapsedTimer clock;
    clock.start();
    p.start();
    // A child that did not start is reported by the defaults: not finished, exit code -1.
    if (!p.waitForStarted(10000))
        return r;
    if (killAfterMs >= 0) {
        QThread::msleep(ulong(killAfterMs));
        if (p.state() != QProcess::NotRunning)
            p.kill();  // SIGKILL: no handler, no clean-up
    }
    p.waitForFinished(300000);
    r.ms = clock.elapsed();
    r.finished = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString databaseFile(const QString& location) { return location + QStringLiteral("/Kestrum/BOM.db"); }

bool hasHotJournal(const QString& location)
{
    // SQLite keeps its rollback journal under this name. Ask before reading the database, since
    // opening it can roll the write back and remove the journal.
    const QFileInfo journal(databaseFile(location) + QStringLiteral("-journal"));
    return journal.exists() && journal.size() > 0;
}

bool placeDatabase(const QString& sourceFile, const QString& location)
{
    QDir().mkpath(location + QStringLiteral("/Kestrum"));
    // QFile::copy does not overwrite, so an earlier database has to go first.
    QFile::remove(databaseFile(location));
    return QFile::copy(sourceFile, databaseFile(location));
}

QStringList selectColumn(const QString& file, const QString& statement)
{
    const QString previous = db().path();
    db().setPath(file);
    const QueryRows rows = db().select(statement);
    db().setPath(previous);
    QStringList out;
    for (const auto& row : rows.rows)
        out << row.value(0);
    // The marker keeps a failed statement from passing for an empty result.
    if (!rows.ok)
        out << QStringLiteral("<failed>");
    return out;
}

} // namespace kestrum::test
