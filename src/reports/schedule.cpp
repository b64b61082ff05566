/*
 * Turns a build order and its purchase orders into a list of Gantt tasks and then fits them onto
 * the calendar. buildSchedule() reads the records and sets dates, colours and links. layoutTasks()
 * runs on that list next: it starts work where its predecessors end, steps over days off, and
 * finishes with the summary bar. Both rely on a task's id being its index in the list, since
 * predecessors are stored as such indexes.
 */
#include "reports/schedule.h"

#include "data/database.h"
#include "data/stamps.h"
#include "orders/documentdata.h"
#include "platform/language.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace kestrum {

namespace {
constexpr qint64 kDay = 86400;
constexpr qint64 kHalfDay = 43200;
constexpr qint64 kDefaultLead = 5 * kDay;
} // namespace

bool isNonWorkingDay(qint64 time, int nonWorkingDays)
{
    // Qt numbers Sunday 7, so the remainder moves it to bit 0 and leaves Monday to Saturday on
    // bits 1 to 6. With a mask of 65, a Saturday gives 1 << 6 = 64, which is set.
    const int weekday = QDateTime::fromSecsSinceEpoch(time).date().dayOfWeek();  // Monday 1 ... Sunday 7
    return (nonWorkingDays & (1 << (weekday % 7))) != 0;
}

int urgencyColour(const QString& status, qint64 end, qint64 now)
{
    if (status == QLatin1String("Created"))
        return 4;
    if (status == QLatin1String("Stocked"))
        return 3;
    // Whole hours, cut toward zero: 3599 seconds left give 0 and already count as overdue, 7200
    // give 2 and colour 1, 172800 give 48 and colour 0.
    const qint64 hoursLeft = (end - now) / 3600;
    return hoursLeft <= 0 ? 2 : hoursLeft < 48 ? 1 : 0;
}

QList<GanttTask> buildSchedule(const QString& order, qint64 now)
{
    QList<GanttTask> tasks;
    Database::Scope scope;
    const QueryRows ord = buildOrderRow(order, {QStringLiteral("id"), QStringLiteral("Created"), QStringLiteral("Quantity"), QStringLiteral("Need-By")});
    if (ord.isEmpty())
        return tasks;
    const qint64 created = parseStampText(ord.value(0, 1));
    const auto add = [&tasks](GanttTask t) {
        // The id is the index the task is about to take, so tasks may only be appended; inserting
        // or sorting would break the predecessor links.
        t.id = int(tasks.size());
        tasks << t;
        return t.id;
    };
    GanttTask summary;
    summary.name = order;
    summary.start = summary.end = created;
    summary.kind = GanttTask::Summary;
    add(summary);
    GanttTask entered;
    entered.name = translate("Order Entered");
    entered.start = entered.end = created;
    entered.link = order;
    add(entered);

    // Every purchase order of the order, however many.
    QList<int> purchases;
    const QueryRows pos = purchaseOrdersOfOrder(order, {QStringLiteral("id"), QStringLiteral("Vendor"), QStringLiteral("PO #"),
                                                        QStringLiteral("Created"), QStringLiteral("Due Date"), QStringLiteral("Status")});
    for (const QStringList& row : pos.rows) {
        GanttTask t;
        t.name = row.value(2);
        t.description = QStringLiteral("%1 [%2]").arg(row.value(1), row.value(5));
        t.start = parseStampText(row.value(3));
        // A stored date that is no date is shown as such; the bar takes the usual lead time.
        const QString due = row.value(4);
        const bool dueValid = due.trimmed().isEmpty() || isValidStampText(due);
        t.end = dueValid && !due.trimmed().isEmpty() ? parseStampText(due) : 0;
        if (!dueValid)
            t.description += QLatin1Char(' ') + translate("Invalid date:") + QLatin1Char(' ') + due;
        // A value above 0 keeps the bar from being a milestone, whose end layoutTasks() would
        // reset.
        t.hours = 10.0f;
        t.openKind = GanttTask::OpensPurchaseOrder;
        t.link = row.value(2);
        // An empty or invalid due date left the end at 0 and is caught here, as is one before the
        // creation date. The colour is worked out afterwards and follows the replaced end.
        if (t.end < t.start)
            t.end = t.start + kDefaultLead;
        t.colourCode = urgencyColour(row.value(5), t.end, now);
        purchases << add(t);
    }

    GanttTask assembly;
    assembly.name = QStringLiteral("Assembly");
    assembly.description = translate("Assembly");
    // An order without purchase orders can start its work when it is entered.
    assembly.start = assembly.end = created;
    assembly.hours = float(plannedWorkHours(order));
    assembly.kind = GanttTask::FromPredecessors;
    assembly.colourCode = 4;
    assembly.openKind = GanttTask::OpensOrder;
    assembly.link = order;
    assembly.predecessors = purchases;
    const int assemblyId = add(assembly);

    GanttTask ready;
    ready.name = translate("Order Ready");
    ready.kind = GanttTask::FromPredecessors;
    ready.colourCode = 4;
    ready.openKind = GanttTask::OpensOrder;
    ready.link = order;
    ready.predecessors = {assemblyId};
    add(ready);

    const QString needBy = ord.value(0, 3);
    if (!needBy.isEmpty()) {
        GanttTask delivery;
        delivery.name = translate("Customer Delivery");
        if (isValidStampText(needBy)) {
            delivery.start = delivery.end = parseStampText(needBy);
        } else {
            delivery.start = delivery.end = created;
            delivery.description = translate("Invalid date:") + QLatin1Char(' ') + needBy;
        }
        delivery.link = order;
        add(delivery);
    }
    // For the summary the predecessors are the tasks it spans, so this has to follow the last
    // add().
    for (int i = 1; i < tasks.size(); ++i)
        tasks[0].predecessors << i;
    return tasks;
}

void layoutTasks(QList<GanttTask>& tasks, const ScheduleSettings& settings)
{
    for (GanttTask& t : tasks) {
        if (t.kind == GanttTask::Summary)
            continue;
        if (t.kind == GanttTask::FromPredecessors && !t.predecessors.isEmpty()) {
            qint64 latest = 0;
            // Only earlier tasks count, because their ends are already final in this pass.
            for (int p : std::as_const(t.predecessors))
                if (p >= 0 && p < t.id && p < tasks.size())
                    latest = qMax(latest, tasks[p].end);
            if (latest > 0)
                t.start = latest;
        }
        if (t.isMilestone()) {
            t.end = t.start + kHalfDay;
            continue;
        }
        if (t.kind != GanttTask::FromPredecessors)
            continue;
        // A week without a working day cannot be scheduled into; the days are then taken as they come.
        const int mask = (settings.nonWorkingDays & 127) == 127 ? 0 : settings.nonWorkingDays;
        // With all seven days off this loop would never end, hence the mask of 0.
        while (isNonWorkingDay(t.start, mask))
            t.start += kDay;
        // Work hours are stretched to calendar time: 20 hours at 8 a day give 20 * 24 / 8 = 60
        // hours. Fractions of an hour are dropped.
        t.end = t.start + qint64(double(t.hours) * 24.0 / settings.hoursPerDay) * 3600;
        // Each day off reached pushes the end by a day, and the loop tests against the moved end.
        // Those 60 hours from Friday 08:00 first end Sunday 20:00; with the weekend off, Saturday
        // and Sunday each add a day and the work ends Tuesday 20:00.
        for (qint64 day = t.start; day + kDay < t.end;) {
            day += kDay;
            if (isNonWorkingDay(day, mask))
                t.end += kDay;
        }
    }
    // A second pass, because the summary comes first in the list and needs the final dates of the
    // tasks after it.
    for (GanttTask& t : tasks) {
        if (t.kind != GanttTask::Summary || t.predecessors.isEmpty())
            continue;
        t.start = std::numeric_limits<qint64>::max();
        t.end = std::numeric_limits<qint64>::min();
        for (int p : std::as_const(t.predecessors))
            if (p >= 0 && p < tasks.size()) {
                t.start = qMin(t.start, tasks[p].start);
                t.end = qMax(t.end, tasks[p].end);
            }
    }
}

} // namespace kestrum
