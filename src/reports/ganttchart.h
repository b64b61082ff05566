#pragma once
// The Gantt chart of a schedule: the geometry of its rows and days, one drawing for the window,
// the printer and PDF, and the window with scrolling, the name column drag and task clicks.
#include "reports/schedule.h"

#include <QRectF>
#include <QWidget>

class QScrollBar;
class QPainter;

namespace kestrum {

// The most day columns a chart has (a little over a year). Dates typed far off (9999-12-31)
// would otherwise make a chart of millions of days that no window or page can hold.
constexpr int kMaxChartDays = 400;

struct GanttGeometry {
    int nameWidth = 180;
    double rowHeight = 28;
    double dayWidth = 42;
    qint64 chartStart = 0;  // local midnight of the day before the earliest start
    int days = 0;           // day columns up to the day after the latest end
    int rows = 0;

    // The x of a time in the chart (name column included, before scrolling).
    double x(qint64 time) const { return nameWidth + double(time - chartStart) / 86400.0 * dayWidth; }
    double y(int row) const { return (row + 2.16666) * rowHeight; }
    qint64 chartEnd() const { return chartStart + qint64(days) * 86400; }
    // Whether part of the task lies before or after the chart's days.
    bool before(const GanttTask& task) const { return task.start < chartStart; }
    bool after(const GanttTask& task) const { return task.end > chartEnd(); }
    QRectF barRect(const GanttTask& task, int row) const;
    // The task row under a y in the chart (before scrolling); -1 above the rows.
    int rowAt(double y) const;
    QSizeF fullSize() const { return {nameWidth + days * dayWidth, (rows + 2.5) * rowHeight}; }
};

// The geometry of laid-out tasks; the name column width is kept within 50 and half the chart width.
// The days run from the day before the earliest start to the day after the latest end, at least
// 14 and at most kMaxChartDays of them; a start far before most others (more than that many days before the
// median start) does not pull the chart back. Bars reaching outside the days stop at the edge
// with their date written there.
GanttGeometry ganttGeometry(const QList<GanttTask>& tasks, int nameWidth, double chartWidth = 0);
int clampNameWidth(int wanted, double chartWidth);

// Draws the chart into area, scrolled by whole days and rows.
void renderGantt(QPainter& painter, const QRectF& area, const QList<GanttTask>& tasks, const GanttGeometry& g,
                 int firstDay = 0, int firstRow = 0, qint64 now = 0);

class GanttChart : public QWidget {
    Q_OBJECT
public:
    explicit GanttChart(QWidget* parent = nullptr);
    void setTasks(QList<GanttTask> laidOutTasks);
    const QList<GanttTask>& tasks() const { return tasks_; }
    const GanttGeometry& geometry() const { return geometry_; }
    int nameWidth() const { return geometry_.nameWidth; }
    int selectedTask() const { return selected_; }
    QScrollBar* horizontalBar() const { return hbar_; }
    QScrollBar* verticalBar() const { return vbar_; }

signals:
    void taskClicked(int task);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void updateBars();
    QRectF chartArea() const;
    int taskAt(const QPointF& pos) const;

    QList<GanttTask> tasks_;
    GanttGeometry geometry_;
    QScrollBar* hbar_;
    QScrollBar* vbar_;
    int selected_ = -1;
    bool dragging_ = false;
};

} // namespace kestrum
