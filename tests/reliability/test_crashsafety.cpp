// Long writes killed with SIGKILL at random moments: the database must hold the whole operation
// or none of it, pass the integrity check, and the next start must work.
#include "crashsupport.h"
#include "support/testenv.h"

#include "data/settings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

using namespace Qt::StringLiterals;

using namespace kestrum;
using namespace kestrum::test;

namespace {
constexpr int kKills = 4;

// What an operation may change, as one text: every table's row count, the columns of PART,
// the stock, the number counters and the bill lines' quantities.
QString signature(const QString& file)
{
    QStringList parts;
    const QStringList tables = selectColumn(file, u"Select name from sqlite_master where type = 'table' order by name"_s);
    for (const QString& t : tables)
        parts << t + QLatin1Char('=') + selectColumn(file, u"Select count(*) from %1"_s.arg(sqlName(t))).join(QLatin1Char(','));
    parts << selectColumn(file, u"Select group_concat(name, ',') from pragma_table_info('PART')"_s);
    parts << selectColumn(file, u"Select total([Stock]) || '/' || total([Quantity]) from PART, (Select sum([Quantity]) as Quantity from BOM)"_s);
    if (tables.contains(QLatin1String("IDTABLE")))
        parts << selectColumn(file, u"Select group_concat([Description] || ':' || [Count]) from IDTABLE"_s);
    return parts.join(QLatin1Char('\n'));
}

// Parts written by the set-up carry their number in the description; a torn row would not.
QString tornParts(const QString& file)
{
    return selectColumn(file, QStringLiteral("Select count(*) from PART where [Description] like 'desc %' "
                                             "and [Description] <> 'desc ' || substr([Part #], 2)"))
        .join(QLatin1Char(','));
}
} // namespace

class CrashSafetyTest : public DataStoreTest {
protected:
    // Runs the operation once whole, then kills it at random moments across its run, each time
    // on a fresh copy of the source database.
    void killDuring(const QString& source, const QStringList& args)
    {
        const QString before = signature(source);
        const QString whole = tmp.path() + u"/whole"_s;
        ASSERT_TRUE(placeDatabase(source, whole));
        const ChildRun full = runKestrum(whole, args);
        ASSERT_TRUE(full.finished && full.exitCode == 0) << full.errors.toStdString();
        const QString after = signature(databaseFile(whole));
        ASSERT_NE(before, after) << "the operation changed nothing";
        // The start-up before the operation is not worth killing: time a plain start.
        const ChildRun idle = runKestrum(whole, {u"info"_s});
        ASSERT_TRUE(idle.finished && idle.exitCode == 0);

        const qint64 from = idle.ms * 7 / 10, to = std::max(full.ms, from + 10);
        const qint64 slice = (to - from) / kKills;
        int interrupted = 0;
        bool ranAgain = false;
        for (int k = 0; k < kKills; ++k) {
            // One random moment in each slice of the run.
            const int delay = int(from + slice * k + QRandomGenerator::global()->bounded(slice + 1));
            SCOPED_TRACE(u"%1 killed after %2 ms (whole run %3 ms)"_s.arg(args.join(QLatin1Char(' '))).arg(delay).arg(full.ms).toStdString());
            const QString loc = tmp.path() + u"/kill%1"_s.arg(k);
            ASSERT_TRUE(placeDatabase(source, loc));
            const ChildRun killed = runKestrum(loc, args, delay);
            if (!killed.finished && hasHotJournal(loc))
                ++interrupted;
            const QString file = databaseFile(loc);
            EXPECT_EQ(selectColumn(file, u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
            const QString now = signature(file);
            EXPECT_TRUE(now == before || now == after) << now.toStdString();
            EXPECT_EQ(tornParts(file), u"0"_s);

            // The next start works quietly and leaves one of the two states.
            const ChildRun next = runKestrum(loc, {u"info"_s});
            EXPECT_TRUE(next.finished && next.exitCode == 0);
            EXPECT_EQ(next.errors, QString());
            const QString settled = signature(file);
            EXPECT_TRUE(settled == before || settled == after) << settled.toStdString();
            // Once: an operation that left nothing behind runs whole when started again.
            if (settled == before && !ranAgain) {
                ranAgain = true;
                const ChildRun again = runKestrum(loc, args);
                EXPECT_TRUE(again.finished && again.exitCode == 0) << again.errors.toStdString();
                EXPECT_EQ(signature(file), after);
            }
        }
        // The kills must have cut into the write itself, or the test proved nothing.
        EXPECT_GE(interrupted, 1) << "no kill landed inside the write; whole run " << full.ms << " ms";
    }

    // A snapshot of the fixture's database as the source of the kills.
    QString snapshot(const QString& name)
    {
        const QString file = tmp.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(databaseFile(location), file));
        return file;
    }

    void addParts(int rows)
    {
        Database::Scope scope;
        sql(QStringLiteral("With recursive n(x) as (Select 1 union all Select x + 1 from n where x < %1) "
                           "Insert into PART ([Part #],[Description],[Status],[Stock]) Select 'P' || x, 'desc ' || x, 'Active', x % 3 from n")
                .arg(rows));
    }

    // A CAD BOM file of the given number of lines, new part numbers each.
    QString writeBomFile(int lines)
    {
        const QString path = tmp.path() + u"/big.csv"_s;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        out << "Part #,Quantity,Reference Designator,Description\n";
        for (int i = 1; i <= lines; ++i)
            out << "N" << i << "," << (i % 4 + 1) << ",R" << i << ",\"resistor " << i << ", 1%\"\n";
        return path;
    }
};

TEST_F(CrashSafetyTest, TableRebuildIsWholeOrNothing)
{
    // A large PART table and a new user column: the next start rebuilds PART.
    addParts(150000);
    EXPECT_TRUE(setGlobalParam(u"USERCOLUMNS"_s, u"PART,Footprint,Text"_s));
    killDuring(snapshot(u"rebuild.db"_s), {u"info"_s});
}

TEST_F(CrashSafetyTest, ImportIsWholeOrNothing)
{
    addParts(20000);
    const QString file = writeBomFile(20000);
    killDuring(snapshot(u"import.db"_s),
               {u"import"_s, file, u"--assembly"_s, u"BIG"_s, u"--type"_s,
                u"comma"_s});
}

TEST_F(CrashSafetyTest, OrderCreationIsWholeOrNothing)
{
    // A large bill, brought in as a user brings it: by the import command.
    const ChildRun imported = runKestrum(location, {u"import"_s, writeBomFile(10000), u"--assembly"_s,
                                                    u"BIG"_s, u"--type"_s, u"comma"_s});
    ASSERT_TRUE(imported.finished && imported.exitCode == 0) << imported.errors.toStdString();
    killDuring(snapshot(u"order.db"_s), {u"order"_s, u"BIG"_s, u"3"_s});
}
