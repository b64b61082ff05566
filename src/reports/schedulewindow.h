#pragma once
// The Schedule window of a build order and its one-page print.
#include "reports/schedule.h"

#include <QDialog>

#include <functional>

namespace kestrum {

class GanttChart;
class PrintJob;

// The order's tasks, built and laid out now.
QList<GanttTask> scheduleOf(const QString& order);
// The chart on one page: title, date and the whole chart scaled to fit.
void drawSchedulePage(PrintJob& job, const QString& order, const QList<GanttTask>& tasks);
bool printSchedule(QWidget* parent, const QString& order);

class Schedule : public QDialog {
    Q_OBJECT
public:
    // Opens a record in the record editor; true when it closed with OK.
    using EditRecord = std::function<bool(QWidget* parent, const QString& table, qint64 id)>;
    Schedule(const QString& order, EditRecord editRecord, QWidget* parent = nullptr);
    GanttChart* chart() const { return chart_; }
    // Opens the task's purchase order or order; the schedule is rebuilt afterwards.
    void openTask(int task);
    void rebuild();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString order_;
    EditRecord editRecord_;
    GanttChart* chart_;
};

} // namespace kestrum
