/*
 * Turns the dashboard's figures into one graphics scene of fixed size, with a header on top and a
 * grid of charts below. DashboardScene lays everything out once in its constructor, and its
 * render() scales the result into any target. saveDashboard() builds a temporary scene and paints
 * it to a PDF page or an image, while ProductDashboard reads the figures, keeps its scene and
 * shows it in a view that rescales with the window. A scene is a snapshot: later changes to the
 * data need a new one.
 */
#include "reports/dashboardview.h"

#include "data/appdata.h"
#include "data/outputfile.h"
#include "platform/language.h"
#include "platform/widgets/helptopic.h"
#include "reports/printjob.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QImage>
#include <QLegendMarker>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPushButton>
#include <QRadialGradient>
#include <QValueAxis>
#include <QVBoxLayout>

namespace kestrum {

namespace {
// The two tables are paired by index and must stay equally long: entry i of a series takes colour
// i % 8 from both, so a ninth entry repeats the first pair.
constexpr QRgb kEdge[8] = {0xFFFF0000, 0xFF008000, 0xFF0000FF, 0xFFFFA500, 0xFF00FFFF, 0xFF808080, 0xFF800080, 0xFFFFFF00};
constexpr QRgb kCentre[8] = {0xFF8B0000, 0xFF006400, 0xFF00008B, 0xFFFF8C00, 0xFF008B8B, 0xFFA9A9A9, 0xFF9400D3, 0xFFBDB76B};
// Scene units. The width must stay three chart widths (3 * 560 = 1680), since the charts are
// placed three to a row.
constexpr double kWidth = 1680, kHeader = 110, kChartWidth = 560, kChartHeight = 380;

QString legendText(const QString& label, double value) { return QString::asprintf("%s %0.2f", qPrintable(label), value); }

QFont dashboardFont(int pixels, bool bold = false)
{
    QFont f = printFont(QStringLiteral("Segoe UI"), pixels);
    f.setBold(bold);
    return f;
}

// The chart is returned without a parent; the scene takes ownership when it is added there.
QChart* makeChart(const DashboardChart& c)
{
    auto* chart = new QChart;
    chart->setTitle(c.title);
    chart->setTitleFont(dashboardFont(18, true));
    chart->setTitleBrush(Qt::white);
    QLinearGradient background(0, 0, 1, 1);
    // Gradient coordinates run from 0 to 1 across the chart, so the blend goes from corner to
    // corner at any size.
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor::fromRgb(0xFF0000FF));
    background.setColorAt(1, QColor::fromRgb(0xFF00FFFF));
    chart->setBackgroundBrush(background);
    chart->setBackgroundRoundness(6);
    chart->legend()->setFont(dashboardFont(16));
    chart->legend()->setLabelColor(Qt::white);
    chart->legend()->setAlignment(Qt::AlignRight);
    // Room for a vendor's name with its amount beside the pie.
    chart->legend()->setMinimumWidth(kChartWidth * 0.45);
    // A scene may be rendered right after it is built, so the charts must be in their final state
    // at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    const DashboardSeries& s = c.series;
    if (c.kind == DashboardChart::Pie) {
        auto* pie = new QPieSeries;
        pie->setPieSize(0.8);
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A slice cannot have a negative share: -5 is drawn as 0, while the legend still says
            // -5.00.
            QPieSlice* slice = pie->append(legendText(s.labels[i], s.values[i]), qMax(0.0, s.values[i]));
            QRadialGradient shade(0.5, 0.5, 0.5);
            shade.setCoordinateMode(QGradient::ObjectBoundingMode);
            shade.setColorAt(0, QColor::fromRgb(kCentre[i % 8]));
            shade.setColorAt(1, QColor::fromRgb(kEdge[i % 8]));
            slice->setBrush(shade);
            slice->setPen(QPen(Qt::white, 1));
        }
        chart->addSeries(pie);
    } else {
        auto* bars = new QBarSeries;
        double top = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // One set per value instead of one set for all: the legend lists sets, so this gives
            // each bar its own colour and its own label with the amount.
            auto* set = new QBarSet(legendText(s.labels[i], s.values[i]));
            *set << s.values[i];
            set->setColor(QColor::fromRgb(kEdge[i % 8]));
            set->setBorderColor(QColor::fromRgb(kCentre[i % 8]));
            bars->append(set);
            top = qMax(top, s.values[i]);
        }
        chart->addSeries(bars);
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%.0f"));
        // When no value is above 0 the range becomes 0 to 1, as an axis from 0 to 0 would have no
        // extent. The range must be set before applyNiceNumbers(), which rounds it.
        axis->setRange(0, top > 0 ? top : 1);
        axis->applyNiceNumbers();  // whole ticks above the tallest bar
        axis->setLabelsBrush(Qt::white);
        axis->setLabelsFont(dashboardFont(12));
        // The axis has to belong to the chart before the series, already added above, can be
        // attached to it.
        chart->addAxis(axis, Qt::AlignLeft);
        bars->attachAxis(axis);
    }
    return chart;
}
// Shows the whole dashboard at any window size.
class FittedView : public QGraphicsView {
public:
    using QGraphicsView::QGraphicsView;

protected:
    // The scale depends on the viewport's size, so it is worked out again after every resize.
    void resizeEvent(QResizeEvent* e) override
    {
        QGraphicsView::resizeEvent(e);
        fitInView(sceneRect(), Qt::KeepAspectRatio);
    }
};
} // namespace

DashboardScene::DashboardScene(const DashboardData& data, QObject* parent) : QGraphicsScene(parent)
{
    // 110 + 2 * 380 = 870, room for two rows of charts.
    const double height = kHeader + 2 * kChartHeight;
    setSceneRect(0, 0, kWidth, height);
    setBackgroundBrush(Qt::white);
    double x = 20;
    // Only the file name of the stored picture is used; any folder in it is dropped and the
    // pictures folder takes its place.
    const QImage picture(appData().picturesFolder() + QLatin1Char('/') + QFileInfo(data.picture).fileName());
    // A picture that is not set or cannot be loaded is left out, and the texts then start at x =
    // 20 instead of 130.
    if (!data.picture.isEmpty() && !picture.isNull()) {
        auto* item = addPixmap(QPixmap::fromImage(picture.scaled(90, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        item->setPos(x, 10);
        x += 110;
    }
    QGraphicsTextItem* heading = addText(translate("Product Dashboard") + QStringLiteral(": ") + data.assembly, dashboardFont(24, true));
    heading->setDefaultTextColor(QColor::fromRgb(0xFF00008B));
    heading->setPos(x, 8);
    QString detail = data.description;
    detail += (detail.isEmpty() ? QString() : QStringLiteral("    ")) + translate("Part Cost") + QString::asprintf(" %0.2f    ", data.partCost)
              + translate("Labor") + QString::asprintf(" %0.2f    ", data.labor) + translate("Sales Price") + QString::asprintf(" %0.2f", data.salesPrice);
    addText(detail, dashboardFont(16))->setPos(x, 48);
    // The warning line sits at y = 76, between the detail line and the charts, which begin at 110.
    if (!data.cycles.isEmpty()) {
        QGraphicsTextItem* cycle = addText(translate("A bill contains itself:") + QLatin1Char(' ') + data.cycles.join(QStringLiteral("; ")), dashboardFont(14, true));
        cycle->setDefaultTextColor(Qt::red);
        cycle->setPos(x, 76);
    }
    const QList<DashboardChart> charts = data.charts();
    for (int i = 0; i < charts.size(); ++i) {
        QChart* chart = makeChart(charts[i]);
        // Column i % 3, row i / 3 in whole numbers: chart 4 lands at x = 560, y = 110 + 380 = 490.
        // The 6 units taken off each side length leave the gaps between charts.
        chart->setGeometry(i % 3 * kChartWidth, kHeader + i / 3 * kChartHeight, kChartWidth - 6, kChartHeight - 6);
        addItem(chart);
        charts_ << chart;
    }
}

// Hides the base class's render() and fixes the source to the whole scene; the aspect ratio is
// kept, so part of the target may stay unpainted.
void DashboardScene::render(QPainter& painter, const QRectF& target)
{
    QGraphicsScene::render(&painter, target, sceneRect(), Qt::KeepAspectRatio);
}

bool saveDashboard(const DashboardData& data, const QString& fileName)
{
    // Checked before the scene is built, so nothing is drawn for a file that cannot be used.
    if (!outputFileUsable(fileName, translate("Product Dashboard")))
        return false;
    DashboardScene scene(data);
    const QSizeF size = scene.sceneRect().size();
    if (fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(fileName);
        // Orientation and margins are set before painting begins, so that they hold for the first
        // page and for the width() and height() used as the target.
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QPainter p;
        if (!p.begin(&pdf))
            return false;
        scene.render(p, QRectF(0, 0, pdf.width(), pdf.height()));
        return p.end();
    }
    // One pixel per scene unit, 1680 x 870. A new QImage holds undefined pixels, hence the fill.
    QImage image(size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    scene.render(p, QRectF(QPointF(0, 0), size));
    // Painting must be finished before the image is saved. save() picks the format from the file's
    // extension and returns false if it cannot write it.
    p.end();
    return image.save(fileName);
}

// The figures are read here, before the window appears. The dialog is the scene's parent and
// deletes it, so the pointer from scene() is valid only as long as the dialog.
ProductDashboard::ProductDashboard(const QString& assembly, double labor, QWidget* parent)
    : QDialog(parent), scene_(new DashboardScene(buildDashboard(assembly, labor), this))
{
    setObjectName(QStringLiteral("productDashboard"));
    setHelpTopic(this, "dashboard");
    setWindowTitle(translate("Product Dashboard"));
    auto* view = new FittedView(scene_, this);
    view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view->setFrameShape(QFrame::NoFrame);
    auto* ok = new QPushButton(translate("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // A scroll bar that appeared would shrink the viewport and so change the fit; the whole scene
    // is in view anyway.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height follows the scene's proportions: 1280 * 870 / 1680 is 662 in whole pixels, plus
    // 60 for the button row, gives 722.
    resize(1280, int(1280 * scene_->sceneRect().height() / scene_->sceneRect().width()) + 60);
}

} // namespace kestrum
