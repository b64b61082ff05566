#include "bomfixture.h"

#include <QProcess>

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
        env.insert(QStringLiteral("KESTRUM_SETTINGS_FILE"), tmp.path() + QStringLiteral("/settings.ini"));
        p.setProcessEnvironment(env);
        p.start(binDir() + QStringLiteral("/kestrum"), QStringList{QStringLiteral("--data"), location} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(BomCliTest, TreeEditRollupAndUsedOn)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB"), QStringLiteral("Hold"));
    assembly(QStringLiteral("OLD"), QStringLiteral("Archive"));
    part(QStringLiteral("R1"), QStringLiteral("0.5"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("sub"), QStringLiteral("2"));
    const qint64 l = line(QStringLiteral("SUB"), QStringLiteral("1"), QStringLiteral("C9"), QStringLiteral("4"), QStringLiteral("1"));

    Run r = kestrum({QStringLiteral("tree")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("TOP\n  sub [Hold]\nOLD [Archive]\n"));

    r = kestrum({QStringLiteral("edit"), QStringLiteral("BOM"), QString::number(l), QStringLiteral("Part #"), QStringLiteral("r1")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(field(QStringLiteral("BOM"), l, QStringLiteral("Part Cost")), QStringLiteral("0.50"));
    // The grid of the line's own assembly is rolled up; the assemblies above wait for theirs.
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("SUB"), QStringLiteral("Part Cost")).toDouble(), 2.0);
    EXPECT_EQ(partField(QStringLiteral("TOP"), QStringLiteral("Part Cost")), QString());
    EXPECT_EQ(kestrum({QStringLiteral("used-on"), QStringLiteral("R1")}).out, QStringLiteral("SUB;\n"));

    r = kestrum({QStringLiteral("edit"), QStringLiteral("BOM"), QString::number(l), QStringLiteral("Part #"), QStringLiteral("top")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Error! Part # can not be a parent or the same as the assembly")));

    sql(QStringLiteral("Update BOM set [Quantity] = 10 where id = %1").arg(l));
    r = kestrum({QStringLiteral("rollup"), QStringLiteral("top")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("sub 5.0\nTOP 10.0\n"));

    for (const QStringList& bad : {QStringList{QStringLiteral("edit"), QStringLiteral("BOM"), QStringLiteral("x"), QStringLiteral("Item"), QStringLiteral("1")},
                                   QStringList{QStringLiteral("edit"), QStringLiteral("BOM"), QStringLiteral("1"), QStringLiteral("Nope"), QStringLiteral("1")},
                                   QStringList{QStringLiteral("rollup"), QStringLiteral("R1")},
                                   QStringList{QStringLiteral("used-on")}}) {
        r = kestrum(bad);
        EXPECT_NE(r.code, 0) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("kestrum: "))) << r.err.toStdString();
    }
}

} // namespace
} // namespace kestrum::test
