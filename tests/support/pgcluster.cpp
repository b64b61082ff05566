/*
 * Hands out new, empty databases one call at a time. freshServerDatabase first tries the shared
 * cluster, whose socket folder is read from a file, and otherwise starts a private cluster that
 * later calls reuse. Databases on the shared cluster are dropped by an exit handler, while the
 * private server is stopped when its static owner is destroyed. The statics that hold this state
 * are changed without a lock, so calls must not overlap.
 */
#include "support/pgcluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// Where a test run's shared cluster is named; programs built without it start their own.
#ifndef KESTRUM_TEST_CLUSTER_FILE
#define KESTRUM_TEST_CLUSTER_FILE ""
#endif

namespace kestrum::test {

namespace {
QString serverTool(const QString& name)
{
    // Debian keeps the server programs out of PATH, one folder per major version.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compares as numbers so that the newest version wins: as text, "9" would come before "15". A
    // folder name that is no number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString path = lib.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo::exists(path))
            return path;
    }
    // A bare name leaves the search to PATH.
    return name;
}

// Runs a server program, as `postgres` when this process is root.
bool runServerTool(const QString& name, const QStringList& args, QString* error)
{
    QProcess p;
    QStringList all = args;
    QString program = serverTool(name);
    if (geteuid() == 0) {
        all.prepend(program);
        // The "--" ends runuser's own options. Without it, runuser could take arguments such as -D
        // for itself instead of passing them to the server program.
        all = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + all;
        program = QStringLiteral("runuser");
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, all);
    // A program that cannot be started, runs longer than two minutes, crashes or returns a
    // non-zero code ends here. The merged channels put its stderr text into *error too.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = name + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed() + p.errorString();
        return false;
    }
    return true;
}

QString clusterAddress(const QString& folder, const QString& database)
{
    return QStringLiteral("postgresql:///%1?host=%2&user=postgres").arg(database, folder);
}

// Owns the folder and the server running in it. The destructor body runs before dir_ is destroyed,
// so the server is stopped before its files are removed.
class Cluster {
public:
    bool start(QString* error)
    {
        if (!dir_.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        // The server user must reach the folder; nobody else is meant to use it.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        const QString data = dir_.path() + QStringLiteral("/data");
        if (!runServerTool(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                                                       QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                                       QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
                           error))
            return false;
        // The socket goes into the temporary folder and the empty listen_addresses turns TCP off.
        // -F skips flushing to disk, which is acceptable for data that is thrown away.
        const QString options = QStringLiteral("-k %1 -c listen_addresses= -F -c max_connections=40").arg(dir_.path());
        // -w waits until the server is ready, so a connection can be made as soon as start
        // returns.
        if (!runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                                                       dir_.path() + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")},
                           error))
            return false;
        started_ = true;
        return true;
    }
    ~Cluster()
    {
        QString ignored;
        if (started_)
            runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"), QStringLiteral("-m"),
                                                     QStringLiteral("immediate"), QStringLiteral("stop")},
                          &ignored);
    }
    QString folder() const { return dir_.path(); }
    QString address(const QString& database) const { return clusterAddress(dir_.path(), database); }

private:
    // The server's socket is created in here, and Unix socket paths are limited to roughly a
    // hundred bytes, so the name must stay short.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/kestrum-pg-XXXXXX")};
    bool started_ = false;
};
} // namespace

bool serverEngineChosen() { return qgetenv("KESTRUM_TEST_ENGINE") == "server"; }

namespace {
// The cluster that the test run started for all its processes, when there is one.
QString sharedClusterFolder()
{
    QFile file(QStringLiteral(KESTRUM_TEST_CLUSTER_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString folder = QString::fromLocal8Bit(file.readAll()).trimmed();
    // The file may name a cluster that has since gone. It counts only while the socket for the
    // default port, 5432, is still in the folder.
    return QFileInfo::exists(folder + QStringLiteral("/.s.PGSQL.5432")) ? folder : QString();
}

bool createDatabase(const QString& folder, const QString& name, QString* error)
{
    // CREATE DATABASE needs a connection to some existing database, hence "postgres". A failed
    // connection still yields an object that holds the message, so it ends in the same error path
    // as a failed statement. The name goes into the statement unquoted and must be a plain
    // lower-case identifier.
    PGconn* conn = PQconnectdb(clusterAddress(folder, QStringLiteral("postgres")).toUtf8().constData());
    PGresult* r = PQexec(conn, QByteArray("CREATE DATABASE " + name.toLatin1()).constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromLocal8Bit(PQerrorMessage(conn));
    PQclear(r);
    PQfinish(conn);
    return ok;
}

// The shared cluster outlives this process: its databases go when the process ends.
QStringList& sharedDatabases()
{
    static QStringList names;
    return names;
}

void dropSharedDatabases()
{
    const QString folder = sharedClusterFolder();
    if (folder.isEmpty())
        return;
    PGconn* conn = PQconnectdb(clusterAddress(folder, QStringLiteral("postgres")).toUtf8().constData());
    for (const QString& name : sharedDatabases())
        PQclear(PQexec(conn, QByteArray("DROP DATABASE IF EXISTS " + name.toLatin1() + " WITH (FORCE)").constData()));
    PQfinish(conn);
}
} // namespace

QString freshServerDatabase(QString* error)
{
    static std::unique_ptr<Cluster> cluster;
    static QString failure;
    static int made = 0;
    // The process number keeps test programs on one cluster apart, and the counter keeps calls
    // apart: the second call in process 4711 gets kestrum_test_4711_2.
    const QString name = QStringLiteral("kestrum_test_%1_%2").arg(getpid()).arg(++made);
    if (!cluster) {
        const QString shared = sharedClusterFolder();
        if (!shared.isEmpty() && createDatabase(shared, name, nullptr)) {
            // The list is empty only before the first entry, so the handler is registered once.
            // This call also builds the static list before atexit runs. Exit work goes in reverse
            // order, so the list still exists when the handler reads it.
            if (sharedDatabases().isEmpty())
                std::atexit(dropSharedDatabases);
            sharedDatabases() << name;
            return clusterAddress(shared, name);
        }
    }
    // A failed start is remembered in failure, so later calls report the same reason at once
    // instead of repeating initdb.
    if (!cluster && failure.isEmpty()) {
        cluster = std::make_unique<Cluster>();
        if (!cluster->start(&failure))
            cluster.reset();
    }
    if (!cluster) {
        *error = failure;
        return {};
    }
    return createDatabase(cluster->folder(), name, error) ? cluster->address(name) : QString();
}

} // namespace kestrum::test
