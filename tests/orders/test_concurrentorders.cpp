// Several command-line tools creating build orders on one data set at the same time.
#include "orderfixture.h"

#include <QProcess>

using namespace kestrum;
using kestrum::test::OrdersTest;

namespace {
constexpr int kProcesses = 4;
constexpr int kOrdersEach = 25;
constexpr int kOrders = kProcesses * kOrdersEach;
} // namespace

TEST_F(OrdersTest, ConcurrentToolsNumberEveryOrderOnceAndCountEveryTake)
{
    vendor("Acme");
    assembly("TOP");
    assembly("SUB");
    part("P1", {{"Vendor", "Acme"}, {"Part Cost", "1"}, {"Stock", "1000"}});
    part("P2", {{"Vendor", "Acme"}, {"Part Cost", "2"}, {"Stock", "30"}});
    part("P3", {{"Part Cost", "3"}, {"Stock", "150"}});
    line("TOP", "P1", "2");
    line("TOP", "P2", "1");
    line("TOP", "SUB", "1");
    line("SUB", "P3", "2");
    line("SUB", "P1", "1");
    // What one order of one TOP needs of each part.
    const QMap<QString, int> need{{"P1", 3}, {"P2", 1}, {"P3", 2}};
    const QMap<QString, int> start{{"P1", 1000}, {"P2", 30}, {"P3", 150}};

    // Each worker is a shell running the tool again and again; all four start together.
    const QString tool = kestrum::test::binDir() + QStringLiteral("/kestrum");
    const QString loop = QStringLiteral("for i in $(seq %1); do \"$0\" --data \"$1\" order TOP 1 || exit 1; done").arg(kOrdersEach);
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kProcesses; ++i) {
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), loop, tool, location});
    }
    for (auto& w : workers) {
        ASSERT_TRUE(w->waitForFinished(240000));
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
    }

    EXPECT_EQ(count("ORD"), kOrders);
    EXPECT_EQ(sql("Select count(distinct [Order #]) from ORD"), QString::number(kOrders));
    EXPECT_EQ(sql("Select [Count] from IDTABLE where [Description] = 'ORD'"), QString::number(kOrders));
    // Every order has its purchase order lines: per part, taken from stock plus bought equals
    // what the orders needed, and what was taken is what left the stock.
    for (auto it = need.begin(); it != need.end(); ++it) {
        const QString part = it.key();
        EXPECT_EQ(sql(QStringLiteral("Select sum([Quantity]) from POITEMS where [Part #] = ?"), {part}),
                  QString::number(it.value() * kOrders)) << it.key().toStdString();
        const int taken = leadingInt(sql(QStringLiteral("Select sum(POITEMS.[Quantity]) from POITEMS join PO on PO.[PO #] = POITEMS.[PO #] "
                                                        "where POITEMS.[Part #] = ? and PO.[Vendor] = '** STOCK **'"),
                                         {part}));
        EXPECT_EQ(taken, qMin(start[it.key()], it.value() * kOrders)) << it.key().toStdString();
        EXPECT_EQ(stock(it.key()), start[it.key()] - taken) << it.key().toStdString();
    }
    EXPECT_EQ(sql("Select count(*) from POITEMS where [Order #] not in (Select [Order #] from ORD)"), QStringLiteral("0"));
}
