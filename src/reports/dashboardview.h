#pragma once
// The product dashboard drawn with Qt Charts: a header and six charts in one scene, rendered
// alike into the window, an image or a PDF page.
#include "reports/dashboard.h"

#include <QDialog>
#include <QGraphicsScene>

class QPainter;
QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace kestrum {

class DashboardScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DashboardScene(const DashboardData& data, QObject* parent = nullptr);
    void render(QPainter& painter, const QRectF& target);
    const QList<QChart*>& charts() const { return charts_; }

private:
    QList<QChart*> charts_;
};

// Writes the dashboard as a PNG image or a one-page PDF, by the file's extension.
bool saveDashboard(const DashboardData& data, const QString& fileName);

class ProductDashboard : public QDialog {
    Q_OBJECT
public:
    ProductDashboard(const QString& assembly, double labor, QWidget* parent = nullptr);
    DashboardScene* scene() const { return scene_; }

private:
    DashboardScene* scene_;
};

} // namespace kestrum
