// Long writes killed with SIGKILL at random moments: the database must hold the whole operation
// or none of it, pass the integrity check, and the next start must work.
#include "crashsupport.h"
#include "support/testenv.h"

#include "data/settings.h"

#include <QFile>
#include <QRandomGenerator>

using namespace kestrum;
using namespace kestrum::test;

namespace {
constexpr int kKills = 6;

QString partCheck(const QString& file, int rows)
{
    // Every row still whole: the description written with its part number matches it.
    const QStringList n = selectColumn(
        file, QStringLiteral("Select count(*) from PART where [Description] = 'desc ' || substr([Part #], 2)"));
    return n.value(0) == QString::number(rows) ? QString() : QStringLiteral("rows: ") + n.join(QLatin1Char(','));
}

QStringList partColumns(const QString& file)
{
    return selectColumn(file, QStringLiteral("Select name from pragma_table_info('PART')"));
}
} // namespace

class CrashSafetyTest : public DataStoreTest {
protected:
    // The state every kill must leave: intact file, one of the two allowed shapes, no leftovers.
    void expectWholeOrNothing(const QString& location, const QStringList& before, const QStringList& after, int rows)
    {
        const QString file = databaseFile(location);
        EXPECT_EQ(selectColumn(file, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        const QStringList columns = partColumns(file);
        EXPECT_TRUE(columns == before || columns == after) << columns.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(partCheck(file, rows), QString());
        EXPECT_EQ(selectColumn(file, QStringLiteral("Select count(*) from sqlite_master where name like 'sql_temp%'")),
                  QStringList{QStringLiteral("0")});
    }
    // The next start after a kill runs to its end quietly and finishes the operation.
    void expectNextStartWorks(const QString& location, const QStringList& after, int rows)
    {
        const ChildRun next = runKestrum(location, {QStringLiteral("info")});
        EXPECT_TRUE(next.finished);
        EXPECT_EQ(next.exitCode, 0);
        EXPECT_EQ(next.errors, QString());
        EXPECT_EQ(partColumns(databaseFile(location)), after);
        EXPECT_EQ(partCheck(databaseFile(location), rows), QString());
    }
};

TEST_F(CrashSafetyTest, TableRebuildKilledLeavesOldOrNewTable)
{
    // A large PART table and a new user column: the next start rebuilds PART.
    const int rows = 150000;
    {
        Database::Scope scope;
        sql(QStringLiteral("With recursive n(x) as (Select 1 union all Select x + 1 from n where x < %1) "
                           "Insert into PART ([Part #],[Description],[Status]) Select 'P' || x, 'desc ' || x, 'Active' from n")
                .arg(rows));
    }
    const QStringList before = partColumns(databaseFile(location));
    setGlobalParam(QStringLiteral("USERCOLUMNS"), QStringLiteral("PART,Footprint,Text"));
    const QString source = tmp.path() + QStringLiteral("/template.db");
    ASSERT_TRUE(QFile::copy(databaseFile(location), source));

    // One uninterrupted run gives the new shape and how long the whole operation takes; a run
    // with nothing to rebuild gives the start-up time before it.
    const QString whole = tmp.path() + QStringLiteral("/whole");
    ASSERT_TRUE(placeDatabase(source, whole));
    const ChildRun full = runKestrum(whole, {QStringLiteral("info")});
    ASSERT_TRUE(full.finished && full.exitCode == 0) << full.errors.toStdString();
    const QStringList after = partColumns(databaseFile(whole));
    ASSERT_EQ(after, before + QStringList{QStringLiteral("Footprint")});
    const ChildRun idle = runKestrum(whole, {QStringLiteral("info")});
    ASSERT_TRUE(idle.finished && idle.exitCode == 0);

    const qint64 from = idle.ms * 7 / 10, to = std::max(full.ms, from + 10);
    int interrupted = 0;
    for (int k = 0; k < kKills; ++k) {
        // Spread over the operation: one random moment in each slice of it.
        const qint64 slice = (to - from) / kKills;
        const int delay = int(from + slice * k + QRandomGenerator::global()->bounded(qint64(slice) + 1));
        SCOPED_TRACE(QStringLiteral("killed after %1 ms (whole run %2 ms)").arg(delay).arg(full.ms).toStdString());
        const QString loc = tmp.path() + QStringLiteral("/kill%1").arg(k);
        ASSERT_TRUE(placeDatabase(source, loc));
        const ChildRun killed = runKestrum(loc, {QStringLiteral("info")}, delay);
        if (!killed.finished && hasHotJournal(loc))
            ++interrupted;
        expectWholeOrNothing(loc, before, after, rows);
        expectNextStartWorks(loc, after, rows);
    }
    // The kills must have cut into the write itself, or the test proved nothing.
    EXPECT_GE(interrupted, 1) << "no kill landed inside the rebuild; whole run " << full.ms << " ms";
}
