// Bills nested far deeper than any real product: every walk over them ends without exhausting
// its stack, and a walk that stops at the depth guard says so.
#include "bom/bomfixture.h"

#include "bom/bomgrid.h"
#include "bom/rollup.h"
#include "orders/buildorder.h"

#include <QThread>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// Runs the work on a thread with a small stack, where an unbounded recursion over the chain
// would overflow long before its end.
void onSmallStack(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    thread->setStackSize(2 * 1024 * 1024);
    thread->start();
    thread->wait();
    delete thread;
}

class DeepBills : public BomTest {
protected:
    static constexpr int kLevels = 10000;
    // A0 holds A1 holds ... holds A(kLevels-1), which holds the part R1 (cost 2.50, two per bill).
    void buildChain()
    {
        Database::Scope scope;
        for (int i = 0; i < kLevels; ++i) {
            sql(QStringLiteral("Insert into PART ([Part #],[Type],[Status]) values ('A%1','Assembly','OK')").arg(i));
            const QString child = i + 1 < kLevels ? QStringLiteral("A%1").arg(i + 1) : QStringLiteral("R1");
            sql(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values ('A%1',1,'%2',1,0)").arg(i).arg(child));
            sql(QStringLiteral("Insert into TASK ([Assembly],[Resource],[Hours],[Rate],[Total]) values ('A%1','Line',1,1,1)").arg(i));
        }
        sql(QStringLiteral("Insert into PART ([Part #],[Type],[Part Cost]) values ('R1','Part','2.50')"));
        sql(QStringLiteral("Update BOM set [Part Cost] = '2.50' where [Part #] = 'R1'"));
    }
};

} // namespace

TEST_F(DeepBills, PanelsLabourAndRollUpWalkTheWholeChain)
{
    buildChain();
    reload();
    GridState grid{QStringLiteral("BOM"), QStringLiteral("A0"), {}, {}};
    onSmallStack([&] {
        reloadPanels(grid);  // builds the panels and their labour
        rollUpPanels(grid.panels);
    });
    ASSERT_EQ(grid.panels.size(), kLevels);
    EXPECT_EQ(grid.panels.last().assembly, QStringLiteral("A%1").arg(kLevels - 1));
    EXPECT_EQ(grid.panels.last().parentPanel, kLevels - 2);
    EXPECT_FLOAT_EQ(grid.panels[0].labor, float(kLevels));  // one hour at rate 1 on every level
    EXPECT_FLOAT_EQ(grid.panels[1].labor, float(kLevels - 1));
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("A0"), QStringLiteral("Part Cost")).toDouble(), 2.5);

    // A cost change climbs every level.
    sql(QStringLiteral("Update BOM set [Part Cost] = '4' where [Part #] = 'R1'"));
    onSmallStack([&] { propagateCost(QStringLiteral("R1")); });
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("A0"), QStringLiteral("Part Cost")).toDouble(), 4.0);
}

TEST_F(DeepBills, TreeAndExplosionStopAtTheGuardAndSaySo)
{
    buildChain();
    AssemblyTree tree;
    onSmallStack([&] { tree = fillAssemblyTree(QString()); });
    ASSERT_EQ(tree.roots.size(), 1);
    EXPECT_EQ(tree.tooDeep, QStringList{QStringLiteral("A%1").arg(kBillDepthGuard)});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("A%1").arg(kBillDepthGuard)));

    prompts.clear();
    CreateOrderResult result;
    onSmallStack([&] { result = BuildOrderCreator().create(QStringLiteral("A0"), QStringLiteral("1"), QString()); });
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(prompts.texts().join('\n').contains(QStringLiteral("nested more than %1 levels").arg(kBillDepthGuard)))
        << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("ORD")), 0);
    EXPECT_EQ(count(QStringLiteral("PO")), 0);
}
