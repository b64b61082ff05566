/*
 * Runs the kestrum program as a child process on the fixture's data store and checks its exit
 * code, its output and the rows it leaves behind. The test and the child work on the same store,
 * so rows written here are visible to the next command and its changes can be read back directly.
 */
#include "bomfixture.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

class BomCliTest : public BomTest {
protected:
    struct Run {
        int code;
        QString out, err;
    };
    Run kestrum(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the child at a settings file in the test's temporary directory instead of an
        // inherited one.
        env.insert(u"KESTRUM_SETTINGS_FILE"_s, tmp.path() + u"/settings.ini"_s);
        p.setProcessEnvironment(env);
        p.start(binDir() + u"/kestrum"_s, QStringList{u"--data"_s, location} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(BomCliTest, TreeEditRollupAndUsedOn)
{
    assembly(u"TOP"_s);
    assembly(u"SUB"_s, u"Hold"_s);
    assembly(u"OLD"_s, u"Archive"_s);
    part(u"R1"_s, u"0.5"_s);
    line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"sub"_s, .quantity = u"2"_s});
    const qint64 l = line({.assembly = u"SUB"_s, .item = u"1"_s, .part = u"C9"_s, .quantity = u"4"_s, .cost = u"1"_s});

    Run r = kestrum({u"tree"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"TOP\n  sub [Hold]\nOLD [Archive]\n"_s);

    // Switching the line to R1 takes over its cost of 0.5, replacing the 1 written above; SUB then
    // costs 4 * 0.5 = 2.
    r = kestrum({u"edit"_s, u"BOM"_s, QString::number(l), u"Part #"_s, u"r1"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(field(u"BOM"_s, l, u"Part Cost"_s), u"0.50"_s);
    // The grid of the line's own assembly is rolled up; the assemblies above wait for theirs.
    EXPECT_DOUBLE_EQ(partField(u"SUB"_s, u"Part Cost"_s).toDouble(), 2.0);
    EXPECT_EQ(partField(u"TOP"_s, u"Part Cost"_s), QString());
    EXPECT_EQ(kestrum({u"used-on"_s, u"R1"_s}).out, u"SUB;\n"_s);

    // SUB is already on TOP's bill, so TOP cannot go on a line of SUB.
    r = kestrum({u"edit"_s, u"BOM"_s, QString::number(l), u"Part #"_s, u"top"_s});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(u"Error! Part # can not be a parent or the same as the assembly"_s));

    // Written past the line rules, so no cost follows until the rollup: SUB becomes 10 * 0.5 = 5
    // and TOP 2 * 5 = 10, with the lower assembly printed first.
    write(u"Update BOM set [Quantity] = 10 where id = ?"_s, {l});
    r = kestrum({u"rollup"_s, u"top"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"sub 5.0\nTOP 10.0\n"_s);

    // In turn: an id that is no number, an unknown column, a part that is no assembly, and a
    // missing argument.
    for (const QStringList& bad : {QStringList{u"edit"_s, u"BOM"_s, u"x"_s, u"Item"_s, u"1"_s},
                                   QStringList{u"edit"_s, u"BOM"_s, u"1"_s, u"Nope"_s, u"1"_s},
                                   QStringList{u"rollup"_s, u"R1"_s},
                                   QStringList{u"used-on"_s}}) {
        r = kestrum(bad);
        EXPECT_NE(r.code, 0) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(u"kestrum: "_s)) << r.err.toStdString();
    }
}

} // namespace
} // namespace kestrum::test
