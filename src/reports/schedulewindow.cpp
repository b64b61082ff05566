/*
 * Shows the schedule of one build order as a Gantt chart in a dialog and prints it on one page.
 * scheduleOf() feeds both, so the window and the paper get tasks built and laid out alike. A click
 * on a task leads through openTask() to the caller's record editor, after which rebuild() reads
 * everything again.
 */
#include "reports/schedulewindow.h"

#include "data/records.h"
#include "platform/language.h"
#include "platform/widgets/helptopic.h"
#include "reports/ganttchart.h"
#include "reports/printjob.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrum {

QList<GanttTask> scheduleOf(const QString& order)
{
    QList<GanttTask> tasks = buildSchedule(order, QDateTime::currentSecsSinceEpoch());
    layoutTasks(tasks);
    return tasks;
}

void drawSchedulePage(PrintJob& job, const QString& order, const QList<GanttTask>& tasks)
{
    QPainter& p = job.painter();
    const double margin = job.dpiX / 2;
    QFont title(QStringLiteral("Sans Serif"), 11, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::black);
    const QRectF head(margin, margin, job.deviceWidth - 2 * margin, job.dpiY / 2);
    p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Order #:%1").arg(order));
    // The C locale keeps English day and month names whatever language the program runs in.
    p.drawText(head, Qt::AlignRight | Qt::AlignVCenter,
               QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, MMMM dd, yyyy HH:mm:ss")));
    // The chart as on screen, every day and row, scaled from screen pixels to the page.
    const GanttGeometry g = ganttGeometry(tasks, 180);
    const QSizeF size = g.fullSize();
    const QRectF room(margin, head.bottom() + job.dpiY / 8, job.deviceWidth - 2 * margin, job.deviceHeight - head.bottom() - job.dpiY / 8 - margin);
    // The smaller ratio makes the whole chart fit: 2000 by 500 in a room of 1000 by 800 gives 0.5,
    // not 1.6. A small chart is enlarged the same way.
    const double scale = qMin(room.width() / size.width(), room.height() / size.height());
    p.save();
    // Moved before scaled, so that the offset stays in page units.
    p.translate(room.topLeft());
    p.scale(scale, scale);
    renderGantt(p, QRectF(QPointF(0, 0), size), tasks, g);
    p.restore();
}

bool printSchedule(QWidget* parent, const QString& order)
{
    // Read afresh rather than taken from the window's chart, so the print shows the records as
    // they are stored at that moment.
    const QList<GanttTask> tasks = scheduleOf(order);
    return runPrintout(parent, [&](PrintJob& job) { drawSchedulePage(job, order, tasks); }, QStringLiteral("Sproll Schedule"), true);
}

Schedule::Schedule(const QString& order, EditRecord editRecord, QWidget* parent)
    : QDialog(parent), order_(order), editRecord_(std::move(editRecord)), chart_(new GanttChart(this))
{
    setObjectName(QStringLiteral("scheduleWindow"));
    setHelpTopic(this, "schedule");
    setWindowTitle(translate("Schedule"));
    auto* print = new QPushButton(translate("Print"), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto* ok = new QPushButton(translate("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    // The header only holds the buttons; paintEvent() draws the band of the same 80 pixels behind
    // it, so both heights must change together.
    header->setFixedHeight(80);
    header->setLayout(buttons);
    buttons->setContentsMargins(0, 0, 16, 0);
    layout->addWidget(header);
    layout->addWidget(chart_, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, [this] { printSchedule(this, order_); });
    connect(chart_, &GanttChart::taskClicked, this, &Schedule::openTask);
    resize(1100, 520);
    rebuild();
}

// The current time is taken anew as well, so urgency colours can change even when no record did.
void Schedule::rebuild() { chart_->setTasks(scheduleOf(order_)); }

void Schedule::openTask(int task)
{
    if (task < 0 || task >= chart_->tasks().size() || !editRecord_)
        return;
    const GanttTask& t = chart_->tasks()[task];
    qint64 id = 0;
    if (t.openKind == GanttTask::OpensPurchaseOrder)
        id = idByKey(QStringLiteral("PO"), QStringLiteral("PO #"), t.link);
    else if (t.openKind == GanttTask::OpensOrder)
        id = idByKey(QStringLiteral("ORD"), QStringLiteral("Order #"), order_);
    // The id stays 0 for a task that opens nothing, such as the customer delivery, and the click
    // is then ignored.
    if (id <= 0)
        return;
    editRecord_(this, t.openKind == GanttTask::OpensPurchaseOrder ? QStringLiteral("PO") : QStringLiteral("ORD"), id);
    // Runs whatever the editor returned, so the chart is refreshed even after a cancel.
    rebuild();
}

void Schedule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, 80);
    g.setColorAt(0, QColor::fromRgb(0xFF0000FF));
    g.setColorAt(1, QColor::fromRgb(0xFFD3D3D3));
    p.fillRect(QRect(0, 0, width(), 80), g);
    QFont f(QStringLiteral("Segoe UI"));
    f.setBold(true);
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 0, width() / 2, 80), Qt::AlignLeft | Qt::AlignVCenter, translate("Order #") + QLatin1Char(' ') + order_);
}

} // namespace kestrum
