// The schedule's tasks: what an order, its purchase orders and work orders make, working days,
// urgency colours; and the chart drawn and printed.
#include "reportfixture.h"

#include "data/stamps.h"
#include "reports/ganttchart.h"
#include "reports/schedule.h"
#include "reports/schedulewindow.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

namespace {
// 2026-03-02 is a Monday.
qint64 at(const char* stamp) { return parseStampText(QString::fromLatin1(stamp)); }

GanttTask work(const char* start, float hours)
{
    GanttTask t;
    t.start = at(start);
    t.hours = hours;
    t.kind = GanttTask::FromPredecessors;
    return t;
}
} // namespace

TEST(ScheduleLayout, WorkRunsOverWorkingDaysOnly)
{
    struct Case {
        const char* start;
        float hours;
        int nonWorking;
        const char* expectedStart;
        const char* expectedEnd;
    };
    const Case cases[] = {
        {"2026-03-06 09:00:00", 16, 65, "2026-03-06 09:00:00", "2026-03-10 09:00:00"},  // Friday: over the weekend to Tuesday
        {"2026-03-04 09:00:00", 8, 65, "2026-03-04 09:00:00", "2026-03-05 09:00:00"},   // Wednesday, one day
        {"2026-03-05 09:00:00", 24, 65, "2026-03-05 09:00:00", "2026-03-10 09:00:00"},  // Thursday, three days: Tuesday
        {"2026-03-07 10:00:00", 8, 65, "2026-03-09 10:00:00", "2026-03-10 10:00:00"},   // a Saturday start moves to Monday
        {"2026-03-06 09:00:00", 16, 0, "2026-03-06 09:00:00", "2026-03-08 09:00:00"},   // no days off
        {"2026-03-06 09:00:00", 16, 127, "2026-03-06 09:00:00", "2026-03-08 09:00:00"}, // no working day: taken as they come
        {"2026-03-06 09:00:00", 0, 65, "2026-03-06 09:00:00", "2026-03-06 21:00:00"},   // a milestone lasts half a day
    };
    for (const Case& c : cases) {
        QList<GanttTask> tasks{work(c.start, c.hours)};
        layoutTasks(tasks, ScheduleSettings{8.0, c.nonWorking});
        EXPECT_EQ(stampText(tasks[0].start), c.expectedStart) << c.start << " " << c.hours;
        EXPECT_EQ(stampText(tasks[0].end), c.expectedEnd) << c.start << " " << c.hours;
    }
}

TEST(ScheduleLayout, UrgencyColours)
{
    const qint64 now = at("2026-03-02 12:00:00");
    struct Case {
        const char* status;
        qint64 end;
        int colour;
    };
    const Case cases[] = {
        {"Placed", now + 30 * 3600, 1}, {"Placed", now - 3600, 2},   {"Placed", now, 2},
        {"Placed", now + 48 * 3600, 0}, {"Created", now - 3600, 4}, {"Stocked", now + 30 * 3600, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urgencyColour(c.status, c.end, now), c.colour) << c.status << " " << (c.end - now);
}

TEST_F(ReportTest, ScheduleOfAnOrderFollowsItsPurchaseOrdersAndWork)
{
    sql("Insert into ORD ([Order #],[Part #],[Quantity],[Created],[Need-By]) values ('ORD000001','AMP',5,'2026-03-02 09:00:00','2026-03-20 00:00:00')");
    sql("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Created],[Due Date]) values "
        "('PO000001','ORD000001','Acme','Placed','2026-03-02 09:00:00','2026-03-04 09:00:00'),"
        "('PO000002','ORD000001','Bolt','Created','2026-03-02 09:00:00',''),"
        "('PO000003','ORD000002','Other','Placed','2026-03-02 09:00:00','2026-03-03 09:00:00')");
    sql("Insert into WORKORDER ([Order #],[Resource],[Target Hours]) values ('ORD000001','Solder',3),('ORD000001','Test',5)");
    QList<GanttTask> tasks = buildSchedule("ORD000001", at("2026-03-03 09:00:00"));
    layoutTasks(tasks);
    QStringList names;
    for (const GanttTask& t : tasks)
        names << t.name;
    EXPECT_EQ(names, QStringList({"ORD000001", "Order Entered", "PO000001", "PO000002", "Assembly", "Order Ready", "Customer Delivery"}));
    EXPECT_EQ(tasks[2].description, "Acme [Placed]");
    EXPECT_EQ(tasks[2].colourCode, 1);  // due in 24 hours
    EXPECT_EQ(tasks[3].colourCode, 4);  // not placed yet
    // No due date: five days from its creation, Monday to Saturday.
    EXPECT_EQ(stampText(tasks[3].end), "2026-03-07 09:00:00");
    // The work waits for the last purchase order (Saturday), starts Monday and takes one day.
    EXPECT_EQ(tasks[4].hours, 8.0f);
    EXPECT_EQ(stampText(tasks[4].start), "2026-03-09 09:00:00");
    EXPECT_EQ(stampText(tasks[4].end), "2026-03-10 09:00:00");
    EXPECT_EQ(tasks[5].start, tasks[4].end);
    EXPECT_TRUE(tasks[5].isMilestone());
    EXPECT_EQ(stampText(tasks[6].start), "2026-03-20 00:00:00");
    EXPECT_EQ(tasks[0].start, at("2026-03-02 09:00:00"));
    EXPECT_EQ(tasks[0].end, tasks[6].end);
}

TEST_F(ReportTest, ScheduleWithoutWorkOrdersOrDeliveryAndWithManyPurchaseOrders)
{
    sql("Insert into ORD ([Order #],[Part #],[Quantity],[Created]) values ('ORD000001','AMP',5,'2026-03-02 09:00:00')");
    {
        Database::Scope scope;
        for (int i = 1; i <= 120; ++i)
            sql(QStringLiteral("Insert into PO ([PO #],[Order #],[Status],[Created],[Due Date]) values ('PO%1','ORD000001','Placed','2026-03-02 09:00:00','2026-03-03 09:00:00')")
                    .arg(i, 6, 10, QLatin1Char('0')));
    }
    QList<GanttTask> tasks = buildSchedule("ORD000001", at("2026-03-02 09:00:00"));
    layoutTasks(tasks);
    ASSERT_EQ(tasks.size(), 2 + 120 + 2);  // every purchase order, no delivery milestone
    const GanttTask& assembly = tasks[122];
    EXPECT_TRUE(assembly.isMilestone());
    EXPECT_EQ(stampText(assembly.start), "2026-03-03 09:00:00");
    EXPECT_TRUE(buildSchedule("ORD999999", 0).isEmpty());
}

TEST_F(ReportTest, ChartWindowOpensTheClickedPurchaseOrderAndKeepsTheNameColumnInBounds)
{
    sql("Insert into ORD ([Order #],[Part #],[Quantity],[Created]) values ('ORD000001','AMP',5,'2026-03-02 09:00:00')");
    sql("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Created],[Due Date]) values "
        "('PO000001','ORD000001','Acme','Placed','2026-03-02 09:00:00','2026-03-04 09:00:00')");
    QStringList opened;
    Schedule schedule("ORD000001", [&](QWidget*, const QString& table, qint64 id) {
        opened << QStringLiteral("%1:%2").arg(table).arg(id);
        return true;
    });
    schedule.show();
    GanttChart* chart = schedule.chart();
    const GanttGeometry& g = chart->geometry();
    // Click the name cell of row 2 (the purchase order), then the Assembly bar.
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(20, int((2 + 2.5) * g.rowHeight)));
    const QRectF bar = g.barRect(chart->tasks()[3], 3);
    QTest::mouseClick(chart, Qt::LeftButton, {}, bar.center().toPoint());
    EXPECT_EQ(opened, QStringList({"PO:1", "ORD:1"}));
    // The Order Entered milestone names the order as a purchase order: nothing opens.
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(20, int((1 + 2.5) * g.rowHeight)));
    EXPECT_EQ(opened.size(), 2);
    // Scrolled down one row, the purchase order sits one row higher.
    QWheelEvent wheel(QPointF(300, 100), chart->mapToGlobal(QPointF(300, 100)), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    EXPECT_EQ(chart->verticalBar()->value(), 1);
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(20, int((1 + 2.5) * g.rowHeight)));
    EXPECT_EQ(opened.value(2), "PO:1");

    const int edge = chart->nameWidth();
    QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(edge, 40));
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 40), chart->mapToGlobal(QPointF(20, 40)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(chart->nameWidth(), 50);
}

TEST_F(ReportTest, SchedulePrintsOnOnePageFromTheCommandLine)
{
    sql("Insert into ORD ([Order #],[Part #],[Quantity],[Created],[Need-By]) values ('ORD000001','AMP',5,'2026-03-02 09:00:00','2026-03-20 00:00:00')");
    sql("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Created],[Due Date]) values "
        "('PO000001','ORD000001','Acme','Placed','2026-03-02 09:00:00','2026-03-04 09:00:00')");
    const QString pdf = pdfPath("schedule.pdf");
    const auto run = test::runTool({"--data", location, "print", "schedule", "ORD000001", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(PdfReading::pages(pdf), 1);
    const QString text = PdfReading::text(pdf);
    for (const char* expected : {"Order #:ORD000001", "Task Description", "PO000001", "Acme [Placed]", "Customer Delivery", "Mar-2026"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    EXPECT_EQ(test::runTool({"--data", location, "print", "schedule", "ORD000404", pdf}).exitCode, 2);
}

// A far or misspelt date neither stalls the print nor blanks the chart: the chart keeps to its
// bound around the order's dates, writes the far date at its edge and names a date that is none.
TEST_F(ReportTest, FarAndInvalidDatesKeepTheChartBounded)
{
    sql("Insert into ORD ([Order #],[Part #],[Quantity],[Created],[Need-By]) values ('ORD000001','AMP',5,'2026-03-02 09:00:00','9999-12-31 00:00:00')");
    sql("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Created],[Due Date]) values "
        "('PO000001','ORD000001','Acme','Placed','2026-03-02 09:00:00','2024-02-30')");
    sql("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Created],[Due Date]) values "
        "('PO000002','ORD000001','Bolt','Placed','2026-03-02 09:00:00','9999-12-31 00:00:00')");
    const QList<GanttTask> tasks = scheduleOf("ORD000001");
    const GanttGeometry g = ganttGeometry(tasks, 180);
    EXPECT_LE(g.days, kMaxChartDays);
    EXPECT_LE(g.chartStart, at("2026-03-02 09:00:00"));
    EXPECT_GT(g.chartEnd(), at("2026-03-07 09:00:00"));
    int beyond = 0;
    for (const GanttTask& t : tasks) {
        const QRectF bar = g.barRect(t, 0);
        EXPECT_LE(bar.right(), g.x(g.chartEnd()) + 1) << t.name.toStdString();
        beyond += g.after(t) ? 1 : 0;
    }
    EXPECT_EQ(beyond, 5);  // the far purchase order, the work and readiness after it, the delivery, the order's span

    const QString pdf = pdfPath("far.pdf");
    QElapsedTimer clock;
    clock.start();
    const auto run = test::runTool({"--data", location, "print", "schedule", "ORD000001", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_LT(QFileInfo(pdf).size(), 2 * 1024 * 1024);
    const QString text = PdfReading::text(pdf);
    for (const char* expected : {"PO000001", "Invalid date: 2024-02-30", "9999-12-31", "Mar-2026"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}
