#include "support/synth.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"
#include "support/pgcluster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace kestrum::bench {

namespace {
// Timed operations ask nothing of a user: every message is dropped, every question declined.
class SilentPrompter : public Prompter {
public:
    MsgAnswer show(const Message& message) override
    {
        return message.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
};
SilentPrompter g_silent;
} // namespace

BenchStore::BenchStore(Engine engine) : dir_(std::make_unique<QTemporaryDir>())
{
    qputenv("KESTRUM_SETTINGS_FILE", (dir_->path() + QStringLiteral("/settings.ini")).toLocal8Bit());
    setPrompter(&g_silent);
    appData() = AppData{};
    QString location = dir_->path();
    if (engine == Engine::Server) {
        location = test::freshServerDatabase(&failure_);
        if (location.isEmpty())
            return;
        UserSettings::writeText(QString::fromLatin1(kSharedFilesKey), dir_->path());
    }
    resolveDataLocation(appData(), location);
    if (!initSchema(appData())) {
        failure_ = QStringLiteral("the benchmark's data store could not be made in ") + location;
        // The file benchmarks would time a refusal: stop them here.
        if (engine != Engine::Server) {
            std::fprintf(stderr, "%s\n", qPrintable(failure_));
            std::exit(1);
        }
    }
}

BenchStore::~BenchStore() { setPrompter(nullptr); }

QString BenchStore::location() const { return dir_->path(); }
QString BenchStore::path() const { return db().path(); }

void makeParts(int n, int vendors)
{
    Database::Scope scope;
    for (int v = 0; v < vendors; ++v)
        db().queryText(QStringLiteral("Insert into VENDOR ([Vendor],[Website]) values ('Vendor %1','https://vendor%1.example')").arg(v + 1));
    // Several hundred rows per statement: a server database is written as fast as the file.
    constexpr int kBatch = 500;
    for (int first = 1; first <= n; first += kBatch) {
        QStringList rows;
        for (int i = first; i < first + kBatch && i <= n; ++i)
            rows << QStringLiteral("('P-%1','Part %1','%2','Vendor %3',%4,0)")
                        .arg(i, 6, 10, QLatin1Char('0'))
                        .arg(0.01 * (i % 500 + 1), 0, 'f', 2)
                        .arg(i % vendors + 1)
                        .arg(i % 7 == 0 ? 100 : 0);
        db().queryText(QStringLiteral("Insert into PART ([Part #],[Description],[Part Cost],[Vendor],[Stock],[Loss]) values ")
                       + rows.join(QLatin1Char(',')));
    }
}

QStringList makeAssemblyTree(const AssemblyShape& shape)
{
    makeParts(shape.distinctParts, shape.vendors);
    QStringList names{QStringLiteral("TOP")};
    for (int i = 1; i <= shape.assemblies; ++i)
        names << QStringLiteral("SUB-%1").arg(i, 3, 10, QLatin1Char('0'));
    Database::Scope scope;
    // Level of each assembly: spread the subs over the levels, each child of one at the level above.
    QList<int> level(names.size(), 0);
    for (int i = 1; i < names.size(); ++i)
        level[i] = 1 + (i - 1) % shape.levels;
    QList<int> itemCount(names.size(), 0);
    auto addLine = [&](int assembly, const QString& part, int qty) {
        db().queryText(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Reference Designator],[Part Cost],[Extended]) "
                                      "values (%1,%2,%3,%4,'R%2','0.10',0.1)")
                           .arg(sqlText(names[assembly])).arg(++itemCount[assembly]).arg(sqlText(part)).arg(qty));
    };
    for (int i = 0; i < names.size(); ++i) {
        db().queryText(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Description],[Part Cost]) values (%1,'Assembly','Active','Assembly %2','0.00')")
                           .arg(sqlText(names[i])).arg(i));
        if (shape.tasks)
            db().queryText(QStringLiteral("Insert into TASK ([Assembly],[Task #],[Task Name],[Resource],[Hours],[Rate],[Total]) "
                                          "values (%1,1,'Build','Bench %2',0.5,40,20)")
                               .arg(sqlText(names[i])).arg(i % 3 + 1));
    }
    for (int i = 1; i < names.size(); ++i) {
        // parent: an assembly one level up
        int parent = 0;
        for (int p = i - 1; p >= 0; --p)
            if (level[p] == level[i] - 1) { parent = p; break; }
        addLine(parent, names[i], 1 + i % 2);
    }
    const int perAssembly = qMax(1, shape.lines / int(names.size()));
    int part = 0;
    for (int i = 0; i < names.size(); ++i)
        for (int l = 0; l < perAssembly; ++l)
            addLine(i, QStringLiteral("P-%1").arg(part++ % shape.distinctParts + 1, 6, 10, QLatin1Char('0')), 1 + l % 4);
    return names;
}

void makeCadBomFile(const QString& path, int rows, int distinctParts, int vendors)
{
    QByteArray text = "Designator,Part Number,Vendor,Manufacturer,Description\r\n";
    for (int i = 0; i < rows; ++i) {
        const int part = i % distinctParts + 1;
        text += QStringLiteral("R%1,P-%2,Vendor %3,Maker %4,\"Part %2, 0603\"\r\n")
                    .arg(i + 1)
                    .arg(part, 6, 10, QLatin1Char('0'))
                    .arg(part % vendors + 1)
                    .arg(part % 20 + 1)
                    .toLatin1();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

QStringList insertStatementsFor(const QString& table, const QString& where,
                                const std::function<QString(const QString&, const QString&)>& replace)
{
    const QueryRows rows = db().select(QStringLiteral("Select * from %1 where %2 order by id").arg(sqlName(table), where));
    QStringList statements;
    for (const QStringList& row : rows.rows) {
        QStringList names, values;
        for (qsizetype c = 0; c < rows.columns.size(); ++c) {
            if (rows.columns[c] == QLatin1String("id"))
                continue;
            names << sqlName(rows.columns[c]);
            values << sqlText(replace ? replace(rows.columns[c], row[c]) : row[c]);
        }
        statements << QStringLiteral("Insert into %1 (%2) values (%3)").arg(sqlName(table), names.join(','), values.join(','));
    }
    return statements;
}

void rawExec(void* handle, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(static_cast<sqlite3*>(handle), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: %s\n", err ? err : "?");
        std::abort();
    }
}

void rawQuery(void* handle, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(static_cast<sqlite3*>(handle), text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        std::abort();
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    sqlite3_finalize(stmt);
}

double timeRawSqlite(const QString& path, const std::function<void(void*)>& work)
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    QElapsedTimer t;
    t.start();
    work(handle);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(handle);
    return ms;
}

void report(const QString& name, double ms, double baselineMs)
{
    std::printf("%s: %.2f ms (raw SQLite baseline %.2f ms, ratio %.1f)\n", qPrintable(name), ms, baselineMs,
                baselineMs > 0 ? ms / baselineMs : 0.0);
    std::fflush(stdout);
}

} // namespace kestrum::bench

namespace kestrum::bench {

QStringList makeLayeredBills(int bills, int levels, const QString& sharedPart, int fillerLines)
{
    makeParts(qMax(fillerLines * 4, 100));
    Database::Scope scope;
    db().queryText(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Part Cost]) values (%1,'Part','OK','1.00')").arg(sqlText(sharedPart)));
    QList<QStringList> byLevel(levels);
    QStringList names;
    for (int i = 0; i < bills; ++i) {
        const int level = i * levels / bills;
        const QString name = QStringLiteral("L%1-%2").arg(level).arg(i, 4, 10, QLatin1Char('0'));
        byLevel[level] << name;
        names << name;
        db().queryText(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Part Cost]) values (%1,'Assembly','OK','0')").arg(sqlText(name)));
    }
    int item = 0;
    auto addLine = [&](const QString& assembly, const QString& part, int qty) {
        db().queryText(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost],[Extended]) values (%1,%2,%3,%4,'0.10',0.1)")
                           .arg(sqlText(assembly)).arg(++item).arg(sqlText(part)).arg(qty));
    };
    for (int level = 0; level < levels; ++level)
        for (int n = 0; n < byLevel[level].size(); ++n) {
            const QString& name = byLevel[level][n];
            if (level > 0)
                addLine(byLevel[level - 1][n % byLevel[level - 1].size()], name, 1 + n % 3);
            addLine(name, sharedPart, 2);
            for (int f = 0; f < fillerLines; ++f)
                addLine(name, QStringLiteral("P-%1").arg((n * fillerLines + f) % (fillerLines * 4) + 1, 6, 10, QLatin1Char('0')), 1 + f % 4);
        }
    return names;
}

} // namespace kestrum::bench
