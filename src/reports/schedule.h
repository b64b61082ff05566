#pragma once
// The schedule of a build order: its tasks (order entered, one bar per purchase order, the
// assembly work, order ready, customer delivery) and their placement on working days.
#include <QList>
#include <QString>

namespace kestrum {

struct GanttTask {
    enum Kind { FromPredecessors = 0, FixedDates = 1, Summary = 2 };
    enum Opens { OpensNothing = 0, OpensPurchaseOrder = 1, OpensOrder = 2 };
    int id = 0;
    QString name;
    QString description;
    qint64 start = 0;  // seconds since 1970
    qint64 end = 0;
    float hours = 0;  // work hours; 0 makes a milestone
    int colourCode = 0;  // 0 due later, 1 due within 48 hours, 2 overdue, 3 stocked, 4 not placed / work
    int kind = FixedDates;
    QList<int> predecessors;
    int openKind = OpensNothing;
    QString link;
    bool isMilestone() const { return hours <= 0; }
};

struct ScheduleSettings {
    double hoursPerDay = 8.0;
    int nonWorkingDays = 65;  // bits: Sunday 1, Monday 2 ... Saturday 64
};

// Whether the local day of that time is one of the non-working weekdays.
bool isNonWorkingDay(qint64 time, int nonWorkingDays);
// The colour code of a purchase order of that status due at `end`, seen at `now`.
int urgencyColour(const QString& status, qint64 end, qint64 now);
// The tasks of the order, as stored now; empty when the order does not exist.
QList<GanttTask> buildSchedule(const QString& order, qint64 now);
// Places the tasks: milestones half a day long, work from its predecessors' end over working
// days, the summary over everything.
void layoutTasks(QList<GanttTask>& tasks, const ScheduleSettings& settings = {});

} // namespace kestrum
