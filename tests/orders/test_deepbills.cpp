// Bills nested far deeper than any real product: every walk over them ends without exhausting
// its stack, and a walk that stops at the depth guard says so.
#include "bom/bomfixture.h"

#include "bom/bomgrid.h"
#include "bom/rollup.h"
#include "orders/buildorder.h"

#include <QThread>

using namespace Qt::StringLiterals;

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
        auto level = [](int i) { return u"A"_s + QString::number(i); };
        for (int i = 0; i < kLevels; ++i) {
            const QString child = i + 1 < kLevels ? level(i + 1) : u"R1"_s;
            ASSERT_TRUE(db().exec(u"Insert into PART ([Part #],[Type],[Status]) values (?,'Assembly','OK')"_s, {level(i)}));
            ASSERT_TRUE(db().exec(u"Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values (?,1,?,1,0)"_s,
                                  {level(i), child}));
            ASSERT_TRUE(db().exec(u"Insert into TASK ([Assembly],[Resource],[Hours],[Rate],[Total]) values (?,'Line',1,1,1)"_s, {level(i)}));
        }
        sql(u"Insert into PART ([Part #],[Type],[Part Cost]) values ('R1','Part','2.50')"_s);
        sql(u"Update BOM set [Part Cost] = '2.50' where [Part #] = 'R1'"_s);
    }
};

} // namespace

TEST_F(DeepBills, PanelsLabourAndRollUpWalkTheWholeChain)
{
    // The walks are the same on both engines; on a server the chain's 10,000 panels are tens of
    // thousands of round trips, minutes on a busy machine, and show nothing the file does not.
    SKIP_ON_SERVER("a walk over 10,000 levels, the same on both engines");
    buildChain();
    reload();
    GridState grid{u"BOM"_s, u"A0"_s, {}, {}};
    onSmallStack([&] {
        reloadPanels(grid);  // builds the panels and their labour
        rollUpPanels(grid.panels);
    });
    ASSERT_EQ(grid.panels.size(), kLevels);
    EXPECT_EQ(grid.panels.last().assembly, u"A%1"_s.arg(kLevels - 1));
    EXPECT_EQ(grid.panels.last().parentPanel, kLevels - 2);
    EXPECT_FLOAT_EQ(grid.panels[0].labor, float(kLevels));  // one hour at rate 1 on every level
    EXPECT_FLOAT_EQ(grid.panels[1].labor, float(kLevels - 1));
    EXPECT_DOUBLE_EQ(partField(u"A0"_s, u"Part Cost"_s).toDouble(), 2.5);

    // A cost change climbs every level.
    sql(u"Update BOM set [Part Cost] = '4' where [Part #] = 'R1'"_s);
    onSmallStack([&] { propagateCost(u"R1"_s); });
    EXPECT_DOUBLE_EQ(partField(u"A0"_s, u"Part Cost"_s).toDouble(), 4.0);
}

TEST_F(DeepBills, TreeAndExplosionStopAtTheGuardAndSaySo)
{
    buildChain();
    AssemblyTree tree;
    onSmallStack([&] { tree = fillAssemblyTree(QString()); });
    ASSERT_EQ(tree.roots.size(), 1);
    EXPECT_EQ(tree.tooDeep, QStringList{u"A%1"_s.arg(kBillDepthGuard)});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains(u"A%1"_s.arg(kBillDepthGuard)));

    prompts.clear();
    CreateOrderResult result;
    onSmallStack([&] { result = BuildOrderCreator().create(u"A0"_s, u"1"_s, QString()); });
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(prompts.texts().join('\n').contains(u"nested more than %1 levels"_s.arg(kBillDepthGuard)))
        << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(count(u"ORD"_s), 0);
    EXPECT_EQ(count(u"PO"_s), 0);
}
