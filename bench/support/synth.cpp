/*
 * Builds the data the benchmarks run on and times the raw SQLite work they are compared with. A
 * BenchStore has to come first: it resolves the data location and makes the schema, after which
 * the builders write through the shared db() connection, all by way of insertRows. The baseline
 * goes round that connection: timeRawSqlite opens a handle of its own and passes it to the work,
 * which runs its statements with rawExec or rawQuery. A statement that fails ends the process on
 * either side, so no time is reported for work left undone.
 */
#include "support/synth.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/history.h"
#include "data/schema.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"
#include "support/pgcluster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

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
// Lives as long as the program, because setPrompter is given its address and keeps it until a
// BenchStore is destroyed.
SilentPrompter g_silent;
} // namespace

// The settings variable and the prompter are set before the location is resolved and the schema
// made, so both are in place for that work. When no server database can be had, the constructor
// returns early with the reason in failure_ and makes no schema.
BenchStore::BenchStore(Engine engine) : dir_(std::make_unique<QTemporaryDir>())
{
    qputenv("KESTRUM_SETTINGS_FILE", (dir_->path() + QStringLiteral("/settings.ini")).toLocal8Bit());
    setPrompter(&g_silent);
    // Starts from default values, so that nothing from an earlier store in the same process
    // carries over.
    appData() = AppData{};
    QString location = dir_->path();
    if (engine == Engine::Server) {
        location = test::freshServerDatabase(&failure_);
        if (location.isEmpty())
            return;
        // With a server the location names a database and not a folder, so the folder for files is
        // given separately.
        UserSettings::writeText(QString::fromLatin1(kSharedFilesKey), dir_->path());
    }
    resolveDataLocation(appData(), location);
    // A server store survives a failure here and leaves the reason in failure_ for the caller to
    // check; a file store exits.
    if (!initSchema(appData())) {
        failure_ = QStringLiteral("the benchmark's data store could not be made in ") + location;
        // The file benchmarks would time a refusal: stop them here.
        if (engine != Engine::Server) {
            std::fprintf(stderr, "%s\n", qPrintable(failure_));
            std::exit(1);
        }
    }
}

// The temporary folder is removed after this body, when dir_ is destroyed.
BenchStore::~BenchStore() { setPrompter(nullptr); }

// Gives the temporary folder for both engines, even when the data is on a server; path() asks the
// open connection instead.
QString BenchStore::location() const { return dir_->path(); }
QString BenchStore::path() const { return db().path(); }

void BenchStore::resumeRecordingHistory()
{
    if (!ensureHistory()) {
        std::fprintf(stderr, "the history triggers could not be made again\n");
        std::exit(1);
    }
}

// Works on the open connection in two steps: it empties the list of recorded tables, then drops
// the triggers. After a first failure the remaining drops are skipped and the process exits, since
// a half-stopped history would blur the comparison.
void BenchStore::stopRecordingHistory()
{
    db().setRecordedTables({});
    bool ok = true;
    if (db().isServer()) {
        // Each recorded table has a trigger of the same name on the server, so the table must be
        // named too. PostgreSQL does not fold quoted names, hence the lower case.
        for (const QString& table : recordedTables())
            ok = ok && db().execNative(QString(), QStringLiteral("DROP TRIGGER IF EXISTS kestrum_history ON \"%1\"").arg(table.toLower()));
    } else {
        // The SQLite triggers carry names of their own and are looked up in the catalogue. The
        // escapes keep LIKE from reading the underscores as "any character".
        const QueryRows triggers =
            db().select(QStringLiteral("Select name from sqlite_master where type = 'trigger' and name like 'kestrum\\_history\\_%' escape '\\'"));
        ok = triggers.ok;
        for (const QStringList& t : triggers.rows)
            ok = ok && db().exec(QStringLiteral("DROP TRIGGER ") + t[0]);
    }
    if (!ok) {
        std::fprintf(stderr, "the history triggers could not be dropped\n");
        std::exit(1);
    }
}

// Joins the rows of a batch into one statement with a group of marks per row, such as (?,?,?) for
// three columns. The values are flattened into one list and bound by position, so every row must
// have exactly as many values as there are columns. An empty list of rows writes nothing, which
// makeAssemblyTree relies on when tasks are off.
void insertRows(const QString& table, const QStringList& columns, const QList<SqlValues>& rows)
{
    QStringList names;
    for (const QString& c : columns)
        names << sqlName(c);
    const QString head = QStringLiteral("Insert into ") + sqlName(table) + QStringLiteral(" (") + names.join(QLatin1Char(','))
        + QStringLiteral(") values ");
    const QString marks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    // Limits the values bound to one statement: the seven BOM columns of BillRows make 3,500 at
    // most.
    constexpr qsizetype kBatch = 500;
    for (qsizetype first = 0; first < rows.size(); first += kBatch) {
        // The last batch takes the remainder: 1,200 rows go out as 500, 500 and 200.
        const qsizetype count = qMin(kBatch, rows.size() - first);
        SqlValues values;
        for (qsizetype r = first; r < first + count; ++r)
            values << rows[r];
        if (!db().exec(head + QStringList(count, marks).join(QLatin1Char(',')), values)) {
            std::fprintf(stderr, "the benchmark's rows could not be written to %s\n", qPrintable(table));
            std::exit(1);
        }
    }
}

// Vendors are written before the parts that name them. Their count must be at least 1, as part
// numbers are reduced modulo it to choose a vendor.
void makeParts(int n, int vendors)
{
    Database::Scope scope;
    QList<SqlValues> vendorRows;
    for (int v = 1; v <= vendors; ++v)
        vendorRows.append({QStringLiteral("Vendor %1").arg(v), QStringLiteral("https://vendor%1.example").arg(v)});
    insertRows(QStringLiteral("VENDOR"), {QStringLiteral("Vendor"), QStringLiteral("Website")}, vendorRows);
    QList<SqlValues> parts;
    parts.reserve(n);
    // Part 1 costs 0.02 and comes from Vendor 2. Costs run from 0.01 to 5.00 and repeat every 500
    // parts; each seventh part has a stock of 100 and the others 0.
    for (int i = 1; i <= n; ++i)
        parts.append({QStringLiteral("P-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Part %1").arg(i),
                      QString::number(0.01 * (i % 500 + 1), 'f', 2), QStringLiteral("Vendor %1").arg(i % vendors + 1),
                      i % 7 == 0 ? 100 : 0, 0});
    insertRows(QStringLiteral("PART"),
               {QStringLiteral("Part #"), QStringLiteral("Description"), QStringLiteral("Part Cost"), QStringLiteral("Vendor"),
                QStringLiteral("Stock"), QStringLiteral("Loss")},
               parts);
}

namespace {
// A bill line as the data sets write them: each assembly's items numbered from 1.
struct BillRows {
    QHash<QString, int> items;
    QList<SqlValues> rows;
    void add(const QString& assembly, const QString& part, int quantity)
    {
        // An assembly not seen before starts at 0 in the hash, so its first line becomes item 1
        // with designator R1.
        const int item = ++items[assembly];
        rows.append({assembly, item, part, quantity, QStringLiteral("R%1").arg(item), QStringLiteral("0.10"), 0.1});
    }
    void write()
    {
        // The order of these columns must match the order of the values in add.
        insertRows(QStringLiteral("BOM"),
                   {QStringLiteral("Assembly"), QStringLiteral("Item"), QStringLiteral("Part #"), QStringLiteral("Quantity"),
                    QStringLiteral("Reference Designator"), QStringLiteral("Part Cost"), QStringLiteral("Extended")},
                   rows);
    }
};
} // namespace

// Gives each assembly a level, writes the assemblies and their tasks, then gathers all bill lines
// and writes them together. The numbers of levels, distinct parts and vendors must be at least 1,
// because each is used as a divisor.
QStringList makeAssemblyTree(const AssemblyShape& shape)
{
    makeParts(shape.distinctParts, shape.vendors);
    QStringList names{QStringLiteral("TOP")};
    for (int i = 1; i <= shape.assemblies; ++i)
        names << QStringLiteral("SUB-%1").arg(i, 3, 10, QLatin1Char('0'));
    Database::Scope scope;
    // Level of each assembly: spread the subs over the levels, each child of one at the level above.
    QList<int> level(names.size(), 0);
    // With 5 levels, SUB-001 to SUB-005 get levels 1 to 5 and SUB-006 starts again at 1. TOP keeps
    // level 0.
    for (int i = 1; i < names.size(); ++i)
        level[i] = 1 + (i - 1) % shape.levels;
    QList<SqlValues> assemblies, tasks;
    for (int i = 0; i < names.size(); ++i) {
        assemblies.append({names[i], QStringLiteral("Assembly"), QStringLiteral("Active"), QStringLiteral("Assembly %1").arg(i),
                           QStringLiteral("0.00")});
        // The total is the hours times the rate: 0.5 x 40 = 20.
        if (shape.tasks)
            tasks.append({names[i], 1, QStringLiteral("Build"), QStringLiteral("Bench %1").arg(i % 3 + 1), 0.5, 40, 20});
    }
    insertRows(QStringLiteral("PART"),
               {QStringLiteral("Part #"), QStringLiteral("Type"), QStringLiteral("Status"), QStringLiteral("Description"),
                QStringLiteral("Part Cost")},
               assemblies);
    insertRows(QStringLiteral("TASK"),
               {QStringLiteral("Assembly"), QStringLiteral("Task #"), QStringLiteral("Task Name"), QStringLiteral("Resource"),
                QStringLiteral("Hours"), QStringLiteral("Rate"), QStringLiteral("Total")},
               tasks);
    BillRows bill;
    for (int i = 1; i < names.size(); ++i) {
        // parent: an assembly one level up
        int parent = 0;
        // Searches backwards for the nearest earlier assembly one level up: SUB-002 goes below
        // SUB-001, while SUB-006, at level 1, goes back to TOP. A parent always comes before its
        // child in names, so the tree cannot contain a loop.
        for (int p = i - 1; p >= 0; --p)
            if (level[p] == level[i] - 1) { parent = p; break; }
        bill.add(names[parent], names[i], 1 + i % 2);
    }
    // The default shape gives 3000 / 31 = 96 part lines per assembly, 2,976 in all, besides the 30
    // lines that hold sub-assemblies. Small shapes still get one line each.
    const int perAssembly = qMax(1, shape.lines / int(names.size()));
    // Runs on from one assembly to the next, so that with 96 lines each the second begins at
    // P-000097; it wraps after distinctParts.
    int part = 0;
    for (int i = 0; i < names.size(); ++i)
        for (int l = 0; l < perAssembly; ++l)
            bill.add(names[i], QStringLiteral("P-%1").arg(part++ % shape.distinctParts + 1, 6, 10, QLatin1Char('0')), 1 + l % 4);
    bill.write();
    return names;
}

void makeCadBomFile(const QString& path, int rows, int distinctParts, int vendors)
{
    QByteArray text = "Designator,Part Number,Vendor,Manufacturer,Description\r\n";
    for (int i = 0; i < rows; ++i) {
        const int part = i % distinctParts + 1;
        // One arg call fills both places of %2, and the description is quoted because it contains
        // a comma. With 8 vendors row 0 reads R1,P-000001,Vendor 2,Maker 2,"Part 000001, 0603",
        // the same vendor that makeParts gives that part.
        text += QStringLiteral("R%1,P-%2,Vendor %3,Maker %4,\"Part %2, 0603\"\r\n")
                    .arg(i + 1)
                    .arg(part, 6, 10, QLatin1Char('0'))
                    .arg(part % vendors + 1)
                    .arg(part % 20 + 1)
                    .toLatin1();
    }
    QFile file(path);
    // A short write counts as a failure too, since a cut-off file would give fewer lines to
    // import.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

QList<RawStatement> insertStatementsFor(const QString& table, const QString& column, const QString& value,
                                        const std::function<QString(const QString&, const QString&)>& replace)
{
    // Rows come back in the order of their ids, so the statements repeat the original order. No
    // match gives an empty list.
    const QueryRows rows = db().select(QStringLiteral("Select * from ") + sqlName(table) + QStringLiteral(" where ") + sqlName(column)
                                           + QStringLiteral(" = ? order by id"),
                                       {value});
    if (!rows.ok)
        std::abort();
    QList<RawStatement> statements;
    for (const QStringList& row : rows.rows) {
        QStringList names, marks;
        SqlValues values;
        for (qsizetype c = 0; c < rows.columns.size(); ++c) {
            // Leaving the id out lets a row be inserted again without claiming the id of the row
            // it was read from.
            if (rows.columns[c] == QLatin1String("id"))
                continue;
            names << sqlName(rows.columns[c]);
            marks << QStringLiteral("?");
            // An empty replace tests false, and the value is then kept as it was read.
            values << (replace ? replace(rows.columns[c], row[c]) : row[c]);
        }
        statements.append({QStringLiteral("Insert into ") + sqlName(table) + QStringLiteral(" (") + names.join(QLatin1Char(','))
                               + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                           values});
    }
    return statements;
}

namespace {
// Prepares the statement and binds its values; aborts when either fails.
sqlite3_stmt* rawPrepare(void* handle, const QString& sql, const SqlValues& values)
{
    auto* h = static_cast<sqlite3*>(handle);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // The counts must agree: SQLite treats a parameter without a value as NULL, so a missing one
    // would quietly change the work being timed.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK
        || sqlite3_bind_parameter_count(stmt) != values.size()) {
        std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(h));
        std::abort();
    }
    // SQLite numbers parameters from 1 and the list from 0, hence i + 1 in every bind.
    for (int i = 0; i < values.size(); ++i) {
        const SqlValue& v = values[i];
        switch (v.kind()) {
        case SqlValue::Kind::Null:
            sqlite3_bind_null(stmt, i + 1);
            break;
        case SqlValue::Kind::Text: {
            const QByteArray bytes = v.text().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because bytes is gone
            // before the statement runs.
            sqlite3_bind_text(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case SqlValue::Kind::Integer:
            sqlite3_bind_int64(stmt, i + 1, v.integer());
            break;
        case SqlValue::Kind::Real:
            sqlite3_bind_double(stmt, i + 1, v.real());
            break;
        }
    }
    // The caller owns the statement and has to finalize it, as rawRun does.
    return stmt;
}

void rawRun(void* handle, const QString& sql, const SqlValues& values, bool readValues)
{
    sqlite3_stmt* stmt = rawPrepare(handle, sql, values);
    int rc;
    // All rows are stepped through in either mode; readValues adds the cost of fetching each
    // column as text.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (readValues)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    // rc keeps the outcome of the last step, so the statement can be released before that is
    // checked.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(static_cast<sqlite3*>(handle)));
        std::abort();
    }
}
} // namespace

void rawExec(void* handle, const QString& sql, const SqlValues& values) { rawRun(handle, sql, values, false); }

void rawQuery(void* handle, const QString& sql, const SqlValues& values) { rawRun(handle, sql, values, true); }

// Opening and closing the connection fall outside the measured span. Work has to commit any
// transaction it begins, since SQLite rolls back an open one on closing. The handle travels as
// void* so that the header does not need sqlite3.h.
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
    // Flushed at once, because a later abort may lose what is still buffered.
    std::fflush(stdout);
}

void reportRecordingCost(const QString& name, const QList<Timing>& without, const QList<Timing>& with)
{
    struct Sums {
        double off = 0, on = 0, low = 0, high = 0;
        void add(qsizetype round, double without, double with)
        {
            const double ratio = without > 0 ? with / without : 0.0;
            off += without;
            on += with;
            // The first round sets both ends of the spread; starting from 0 would hold the low end
            // there.
            low = round == 0 ? ratio : qMin(low, ratio);
            high = round == 0 ? ratio : qMax(high, ratio);
        }
    } wall, cpu;
    // Only complete pairs count: extra timings in the longer list are ignored.
    const qsizetype rounds = qMin(without.size(), with.size());
    for (qsizetype i = 0; i < rounds; ++i) {
        std::printf("  %s, pair %lld: without history %.2f ms (processor %.2f ms), with history %.2f ms (processor %.2f ms), "
                    "ratio %.3f (processor %.3f)\n",
                    qPrintable(name), static_cast<long long>(i + 1), without[i].ms, without[i].cpuMs, with[i].ms, with[i].cpuMs,
                    without[i].ms > 0 ? with[i].ms / without[i].ms : 0.0,
                    without[i].cpuMs > 0 ? with[i].cpuMs / without[i].cpuMs : 0.0);
        wall.add(i, without[i].ms, with[i].ms);
        cpu.add(i, without[i].cpuMs, with[i].cpuMs);
    }
    // Keeps the means at 0 instead of dividing by zero when there are no pairs.
    const double n = double(qMax<qsizetype>(1, rounds));
    // The final ratio divides the sums, so longer pairs weigh more: 100 to 110 ms and 300 to 300
    // ms give 410 / 400 = 1.025, with a spread of 1.000 to 1.100.
    for (const auto& [label, s] : {std::pair{"elapsed", wall}, std::pair{"processor", cpu}})
        std::printf("%s, price of the history (%s time, bound 1.10): without %.2f ms, with %.2f ms (means of %lld), ratio %.3f "
                    "(pairs %.3f to %.3f)\n",
                    qPrintable(name), label, s.off / n, s.on / n, static_cast<long long>(rounds), s.off > 0 ? s.on / s.off : 0.0,
                    s.low, s.high);
    std::fflush(stdout);
}

} // namespace kestrum::bench

namespace kestrum::bench {

QStringList makeLayeredBills(int bills, int levels, const QString& sharedPart, int fillerLines)
{
    // Makes at least the fillerLines * 4 parts from which the filler lines below choose.
    makeParts(qMax(fillerLines * 4, 100));
    Database::Scope scope;
    QList<QStringList> byLevel(levels);
    QStringList names;
    QList<SqlValues> parts{{sharedPart, QStringLiteral("Part"), QStringLiteral("OK"), QStringLiteral("1.00")}};
    for (int i = 0; i < bills; ++i) {
        // Integer division spreads the bills and never lowers the level as i grows: 10 bills on 3
        // levels make 4, 3 and 3. There must be at least as many bills as levels, so that no level
        // is empty when parents are chosen from it.
        const int level = i * levels / bills;
        const QString name = QStringLiteral("L%1-%2").arg(level).arg(i, 4, 10, QLatin1Char('0'));
        byLevel[level] << name;
        names << name;
        parts.append({name, QStringLiteral("Assembly"), QStringLiteral("OK"), QStringLiteral("0")});
    }
    insertRows(QStringLiteral("PART"), {QStringLiteral("Part #"), QStringLiteral("Type"), QStringLiteral("Status"), QStringLiteral("Part Cost")},
               parts);
    // Items numbered through all bills, as these bills always were.
    int item = 0;
    QList<SqlValues> lines;
    auto addLine = [&](const QString& assembly, const QString& part, int qty) {
        lines.append({assembly, ++item, part, qty, QStringLiteral("0.10"), 0.1});
    };
    for (int level = 0; level < levels; ++level)
        for (int n = 0; n < byLevel[level].size(); ++n) {
            const QString& name = byLevel[level][n];
            // Bills are dealt out in turn to those of the level above: with three above, the
            // fourth goes below the first again.
            if (level > 0)
                addLine(byLevel[level - 1][n % byLevel[level - 1].size()], name, 1 + n % 3);
            addLine(name, sharedPart, 2);
            // Each bill goes on where the previous one of its level stopped. With 10 filler lines
            // the first takes P-000001 to P-000010, and the fifth is back at P-000001.
            for (int f = 0; f < fillerLines; ++f)
                addLine(name, QStringLiteral("P-%1").arg((n * fillerLines + f) % (fillerLines * 4) + 1, 6, 10, QLatin1Char('0')), 1 + f % 4);
        }
    insertRows(QStringLiteral("BOM"),
               {QStringLiteral("Assembly"), QStringLiteral("Item"), QStringLiteral("Part #"), QStringLiteral("Quantity"),
                QStringLiteral("Part Cost"), QStringLiteral("Extended")},
               lines);
    return names;
}

} // namespace kestrum::bench
