/*
 * Lays out tasks as a Gantt chart, draws it, and scrolls and hit-tests it in a widget. The
 * geometry step turns task times and the font height into a start day, a day count and cell sizes;
 * drawing needs that result plus a first day and row, and no widget state. The widget keeps the
 * tasks and their geometry in step, and takes its scroll position straight from the two scroll
 * bars, both when painting and when finding the task under the mouse. A task's index in the list
 * is also its row, and predecessor links use the same index.
 */
#include "reports/ganttchart.h"

#include "platform/language.h"
#include "reports/printjob.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace kestrum {

namespace {
constexpr qint64 kDay = 86400;

// Shared by ganttGeometry, which derives the row and day sizes from it, and renderGantt, which
// writes with it; a different font in one of them would no longer match the cells.
QFont taskFont() { return printFont(QStringLiteral("Arial"), 12); }

struct BarColours {
    QRgb from, to;
};
// Indexed by a task's colour code, with the top colour of the bar first and the bottom one second.
constexpr BarColours kColours[5] = {{0xFF0000FF, 0xFF00008B}, {0xFFFFFF00, 0xFFB8860B}, {0xFFFFA500, 0xFF8B0000},
                                    {0xFF008000, 0xFF006400}, {0xFF000000, 0xFFC0C0C0}};

// Goes through the local calendar date instead of rounding to a multiple of 86400, which would
// give midnight in UTC.
qint64 localMidnight(qint64 t)
{
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(t);
    return QDateTime(dt.date(), QTime(0, 0)).toSecsSinceEpoch();
}

// The line is also built backwards, from the tip to the tail, so that both edges of the head can
// be swung 25 degrees to either side of it, 8 units long.
void drawArrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(from, to);
    const QLineF line(to, from);
    // Ends that nearly coincide give no usable direction for a head.
    if (line.length() < 1)
        return;
    QLineF wing = line.unitVector();
    wing.setLength(8);
    QPainterPath head;
    head.moveTo(to);
    wing.setAngle(line.angle() + 25);
    head.lineTo(wing.p2());
    wing.setAngle(line.angle() - 25);
    head.lineTo(wing.p2());
    head.closeSubpath();
    p.fillPath(head, Qt::black);
}
} // namespace

// Both ends are held within the chart's days, so a task wholly outside them shrinks to a bar one
// unit wide at the nearer edge. A bar is two thirds of a row high and y() starts it a sixth of a
// row down, which leaves an equal gap below.
QRectF GanttGeometry::barRect(const GanttTask& task, int row) const
{
    const qint64 start = qBound(chartStart, task.start, chartEnd()), end = qBound(chartStart, task.end, chartEnd());
    return QRectF(x(start), y(row), qMax(1.0, x(end) - x(start)), rowHeight / 1.5);
}

int GanttGeometry::rowAt(double yy) const
{
    // Two rows are taken off for the month and day headings. The result has no upper limit, so the
    // caller must compare it with the number of tasks.
    const int r = int(yy / rowHeight) - 2;
    return yy < 2 * rowHeight ? -1 : r;
}

int clampNameWidth(int wanted, double chartWidth)
{
    // A chart width of 0 means no upper limit. The minimum of 50 wins over half the width: a chart
    // 80 wide would allow 40, and the result is still 50.
    const int most = chartWidth > 0 ? int(chartWidth / 2) : std::numeric_limits<int>::max();
    return qMax(50, qMin(wanted, qMax(50, most)));
}

GanttGeometry ganttGeometry(const QList<GanttTask>& tasks, int nameWidth, double chartWidth)
{
    GanttGeometry g;
    const QFontMetricsF fm(taskFont());
    g.rowHeight = 2 * fm.lineSpacing();
    g.dayWidth = 3 * fm.lineSpacing();
    g.nameWidth = clampNameWidth(nameWidth, chartWidth);
    g.rows = int(tasks.size());
    // The starts alone decide where the chart begins; starts and ends together decide where it
    // stops.
    QList<qint64> starts, times;
    for (const GanttTask& t : tasks) {
        starts << t.start;
        times << t.start << t.end;
    }
    // An empty list gets the current time as its one entry, because the median and the search
    // below need at least one element. The result is a chart of 14 days without rows.
    if (times.isEmpty())
        starts = times = {QDateTime::currentSecsSinceEpoch()};
    std::sort(starts.begin(), starts.end());
    std::sort(times.begin(), times.end());
    // The chart begins at the earliest start, unless that start lies far before most of the
    // others (a date typed decades off): then at the earliest start near the median one.
    const qint64 reach = qint64(kMaxChartDays - 3) * kDay;
    // With starts on days 0, 1000 and 1005 the median is 1000 and the reach 397 days, so the
    // search begins at day 603 and the chart is laid out from day 1000. The search cannot run off
    // the end, since the median itself qualifies.
    const qint64 median = starts[starts.size() / 2];
    const qint64 first = *std::lower_bound(starts.begin(), starts.end(), median - reach);
    g.chartStart = localMidnight(first - kDay);
    // Times too late for the day limit are passed over here, so one far-off end does not stretch
    // the chart to its maximum; such a bar is cut at the edge instead. For a task from 10 March
    // noon to 30 March noon the chart starts on 9 March, the distance is 21 whole days, and adding
    // 2 gives 23 columns, the last being 31 March.
    qint64 last = first;
    for (qint64 t : std::as_const(times))
        if (t <= g.chartStart + qint64(kMaxChartDays - 2) * kDay)
            last = qMax(last, t);
    // Two weeks at least, so the texts beside the last bars have room.
    g.days = int(qBound<qint64>(14, (last - g.chartStart) / kDay + 2, qint64(kMaxChartDays)));
    return g;
}

void renderGantt(QPainter& p, const QRectF& area, const QList<GanttTask>& tasks, const GanttGeometry& g, int firstDay, int firstRow, qint64 now)
{
    p.save();
    p.setClipRect(area);
    // From here on the origin is the area's top left corner, so the same code serves a window and
    // a place on a page.
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    const double w = area.width(), h = area.height();
    const double shiftX = firstDay * g.dayWidth, shiftY = firstRow * g.rowHeight;
    const QFont font = taskFont();
    const QFontMetricsF fm(font);
    p.fillRect(QRectF(0, 0, w, h), Qt::white);

    // Day grid and time axis, right of the name column.
    p.save();
    // Keeps grid and headings out of the name column when a column starts left of it.
    p.setClipRect(QRectF(g.nameWidth, 0, w - g.nameWidth, h));
    p.setFont(font);
    const QLocale c = QLocale::c();
    // A now of 0 or less stands for the current time.
    const qint64 today = localMidnight(now > 0 ? now : QDateTime::currentSecsSinceEpoch());
    for (int d = firstDay; d < g.days; ++d) {
        // Days are counted on the calendar, not by adding 86400 seconds, so a column still begins
        // at the local start of its day after a clock change.
        const qint64 day = QDateTime::fromSecsSinceEpoch(g.chartStart).date().addDays(d).startOfDay().toSecsSinceEpoch();
        const double x = g.x(day) - shiftX;
        if (x > w)
            break;
        const QRectF column(x, g.rowHeight, g.dayWidth, h - g.rowHeight);
        // The days off come from default schedule settings, as this function is given no others.
        if (isNonWorkingDay(day, ScheduleSettings{}.nonWorkingDays))
            p.fillRect(column, QColor(0xF0, 0xF0, 0xF0));
        // The colour is mostly transparent, so the grey of a non-working day still shows through.
        if (day == today)
            p.fillRect(column, QColor::fromRgba(0x3000FFFF));
        p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
        p.drawLine(QPointF(x, g.rowHeight), QPointF(x, h));
        const QDate date = QDateTime::fromSecsSinceEpoch(day).date();
        p.setPen(Qt::black);
        p.drawText(QRectF(x, g.rowHeight, g.dayWidth, g.rowHeight), Qt::AlignCenter, QString::number(date.day()));
        // The first visible day carries the month too, so a chart scrolled to the middle of a
        // month still names it.
        if (date.day() == 1 || d == firstDay)
            p.drawText(QRectF(x + 3, 0, 6 * g.dayWidth, g.rowHeight), Qt::AlignLeft | Qt::AlignVCenter, c.toString(date, QStringLiteral("MMM-yyyy")));
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(g.nameWidth, 2 * g.rowHeight), QPointF(w, 2 * g.rowHeight));

    // Bars below the axis, links between them, then the bars again over the links.
    p.setClipRect(QRectF(g.nameWidth, 2 * g.rowHeight, w - g.nameWidth, h - 2 * g.rowHeight));
    // The clip above was set before this shift and therefore stays on the visible area, while the
    // bars move under it in unscrolled chart coordinates.
    p.translate(-shiftX, -shiftY);
    const auto drawBars = [&] {
        for (int i = 0; i < tasks.size(); ++i) {
            const GanttTask& t = tasks[i];
            const QRectF bar = g.barRect(t, i);
            if (t.kind == GanttTask::Summary) {
                // The order's whole span: a dark bracket.
                const QRectF band(bar.left(), bar.top() + bar.height() / 4, bar.width(), bar.height() / 2);
                p.fillRect(band, QColor(0x30, 0x30, 0x30));
                continue;
            }
            // The diamond is centred on the start time, whatever the length of the bar; taskAt
            // widens its target to match.
            if (t.isMilestone()) {
                const QPointF c(bar.left(), bar.center().y());
                const double r = bar.height() / 2;
                QPainterPath diamond;
                diamond.moveTo(c.x(), c.y() - r);
                diamond.lineTo(c.x() + r, c.y());
                diamond.lineTo(c.x(), c.y() + r);
                diamond.lineTo(c.x() - r, c.y());
                diamond.closeSubpath();
                p.fillPath(diamond, QColor(0xFFFF0000));
                p.setPen(Qt::black);
                p.drawText(QRectF(c.x() + r + 4, bar.top(), 400, bar.height()), Qt::AlignLeft | Qt::AlignVCenter, t.description);
                continue;
            }
            // Codes outside the table take its first or last entry.
            const BarColours& colours = kColours[qBound(0, t.colourCode, 4)];
            QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
            gradient.setColorAt(0, QColor::fromRgba(colours.from));
            gradient.setColorAt(1, QColor::fromRgba(colours.to));
            p.fillRect(bar, gradient);
            // The text needs 8 units to spare: one 60 wide goes inside a bar of 69, but beside a
            // bar of 68. Outside the bar it is black, since white would vanish on the background.
            const bool fits = fm.horizontalAdvance(t.description) + 8 < bar.width();
            p.setPen(fits ? Qt::white : Qt::black);
            if (fits)
                p.drawText(bar, Qt::AlignCenter, t.description);
            else
                p.drawText(QRectF(bar.right() + 4, bar.top(), 600, bar.height()), Qt::AlignLeft | Qt::AlignVCenter, t.description);
        }
    };
    drawBars();
    for (int i = 0; i < tasks.size(); ++i) {
        // Links are drawn just for tasks placed by their predecessors; predecessors listed on
        // other kinds are ignored.
        if (tasks[i].kind != GanttTask::FromPredecessors)
            continue;
        const QRectF to = g.barRect(tasks[i], i);
        for (int pred : tasks[i].predecessors) {
            // An index that matches no row is skipped, as it would read past the task list.
            if (pred < 0 || pred >= tasks.size())
                continue;
            const QRectF from = g.barRect(tasks[pred], pred);
            drawArrow(p, QPointF(from.right(), from.center().y()), QPointF(to.left(), to.center().y()));
        }
    }
    drawBars();
    // What lies beyond the chart's days: the date, at the edge the bar stops at.
    p.setFont(font);
    p.setPen(QColor(0x8B, 0, 0));
    const auto dateOf = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("yyyy-MM-dd")); };
    for (int i = 0; i < tasks.size(); ++i) {
        const GanttTask& t = tasks[i];
        const QRectF bar = g.barRect(t, i);
        const double edgeRight = g.x(g.chartEnd()), edgeLeft = g.x(g.chartStart);
        // A milestone shows its start, the moment it marks, while other tasks show the end that
        // was cut off.
        if (g.after(t))
            p.drawText(QRectF(edgeRight - 12 * g.dayWidth, bar.top(), 12 * g.dayWidth - 4, bar.height()), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("\u2192 ") + dateOf(t.isMilestone() && t.kind != GanttTask::Summary ? t.start : t.end));
        if (g.before(t))
            p.drawText(QRectF(edgeLeft + 4, bar.top(), 12 * g.dayWidth, bar.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       dateOf(t.start) + QStringLiteral(" \u2190"));
    }
    // Undoes the scroll shift and the clip, so the name column is placed relative to the area
    // again.
    p.restore();

    // The name column over everything, fixed while the days scroll.
    p.save();
    p.fillRect(QRectF(0, 0, g.nameWidth, 2 * g.rowHeight), Qt::white);
    p.setFont(printFont(QStringLiteral("Arial"), 14));
    p.setPen(Qt::black);
    p.drawText(QRectF(6, 0, g.nameWidth - 6, 2 * g.rowHeight), Qt::AlignLeft | Qt::AlignVCenter, translate("Task Description"));
    p.setClipRect(QRectF(0, 2 * g.rowHeight, g.nameWidth, h));
    p.setFont(font);
    for (int i = firstRow; i < tasks.size(); ++i) {
        // Scrolled by hand, as the shift is no longer in force: with 3 rows scrolled and rows 28
        // high, row 3 lands at 5 * 28 - 84 = 56, just below the two heading rows.
        const double top = (i + 2) * g.rowHeight - shiftY;
        if (top > h)
            break;
        const QRectF cell(0, top, g.nameWidth, g.rowHeight);
        p.fillRect(cell, QColor::fromRgb(i % 2 ? 0xFFC8C8C8 : 0xFFD2D2D2));
        p.drawText(cell.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(tasks[i].name, Qt::ElideRight, g.nameWidth - 10));
    }
    p.restore();
    p.setPen(QPen(QColor::fromRgb(0xFFADD8E6), 2));
    p.drawLine(QPointF(g.nameWidth, 0), QPointF(g.nameWidth, h));
    p.restore();
}

GanttChart::GanttChart(QWidget* parent) : QWidget(parent), hbar_(new QScrollBar(Qt::Horizontal, this)), vbar_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("ganttChart"));
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change on hovering.
    setMouseTracking(true);
    setMinimumSize(400, 200);
    hbar_->setSingleStep(1);
    hbar_->setPageStep(14);
    vbar_->setSingleStep(1);
    vbar_->setPageStep(11);
    // The bars hold the scroll position themselves, so a change needs nothing but a repaint.
    connect(hbar_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(vbar_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void GanttChart::setTasks(QList<GanttTask> laidOutTasks)
{
    tasks_ = std::move(laidOutTasks);
    // Keeps the name column width the user has dragged. This must come before updateBars, which
    // takes the scroll ranges from the new day and row counts.
    geometry_ = ganttGeometry(tasks_, geometry_.nameWidth, chartArea().width());
    updateBars();
    update();
}

QRectF GanttChart::chartArea() const
{
    // Uses the bars' size hints, not their current geometry, because updateBars places the bars
    // from this very area.
    return QRectF(0, 0, width() - vbar_->sizeHint().width(), height() - hbar_->sizeHint().height());
}

void GanttChart::updateBars()
{
    const QRectF area = chartArea();
    hbar_->setGeometry(0, int(area.height()), int(area.width()), hbar_->sizeHint().height());
    vbar_->setGeometry(int(area.width()), 0, vbar_->sizeHint().width(), int(area.height()));
    // The last day and the last row can be scrolled to the front: 14 days give the values 0 to 13.
    hbar_->setRange(0, qMax(0, geometry_.days - 1));
    vbar_->setRange(0, qMax(0, geometry_.rows - 1));
}

void GanttChart::resizeEvent(QResizeEvent*)
{
    // The reduced width is stored, so widening the window later does not bring the old one back.
    // Row and day sizes depend on the font alone and stay as they are.
    geometry_.nameWidth = clampNameWidth(geometry_.nameWidth, chartArea().width());
    updateBars();
}

void GanttChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    renderGantt(p, chartArea(), tasks_, geometry_, hbar_->value(), vbar_->value());
}

int GanttChart::taskAt(const QPointF& pos) const
{
    // rowAt expects an unscrolled position, so the rows scrolled away are added first.
    const int row = geometry_.rowAt(pos.y() + vbar_->value() * geometry_.rowHeight);
    if (row < 0 || row >= tasks_.size())
        return -1;
    // In the name column the full width of the row counts, not just the text.
    if (pos.x() < geometry_.nameWidth)
        return row;
    const QRectF bar = geometry_.barRect(tasks_[row], row).translated(-hbar_->value() * geometry_.dayWidth, -vbar_->value() * geometry_.rowHeight);
    // A milestone is drawn as a diamond on its start; its half-day span counts too.
    const QRectF target = tasks_[row].isMilestone() ? bar.united(QRectF(bar.left() - bar.height() / 2, bar.top(), bar.height(), bar.height())) : bar;
    return target.contains(pos) ? row : -1;
}

void GanttChart::mousePressEvent(QMouseEvent* e)
{
    // The name column's edge can be grabbed within 3 pixels on either side, and this takes
    // precedence over a task lying there.
    if (qAbs(e->position().x() - geometry_.nameWidth) <= 3) {
        dragging_ = true;
        return;
    }
    const int task = taskAt(e->position());
    if (task >= 0) {
        // Set before the signal, so a slot that asks for selectedTask() gets the task just
        // clicked.
        selected_ = task;
        emit taskClicked(task);
    }
}

void GanttChart::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) {
        // The scroll ranges do not depend on the name width, so a repaint is enough.
        geometry_.nameWidth = clampNameWidth(int(e->position().x()), chartArea().width());
        update();
        return;
    }
    if (qAbs(e->position().x() - geometry_.nameWidth) <= 3)
        setCursor(Qt::SizeHorCursor);
    else if (taskAt(e->position()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void GanttChart::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void GanttChart::wheelEvent(QWheelEvent* e)
{
    // The wheel moves by rows; with Shift, or sideways, by days.
    const QPoint steps = e->angleDelta() / 120;
    // One step is a wheel notch of 120 units. A positive step lowers the value, towards earlier
    // days or upper rows, and the bar itself stops at the ends of its range.
    if (steps.x() != 0 || (e->modifiers() & Qt::ShiftModifier))
        hbar_->setValue(hbar_->value() - (steps.x() != 0 ? steps.x() : steps.y()));
    else
        vbar_->setValue(vbar_->value() - steps.y());
    e->accept();
}

} // namespace kestrum
