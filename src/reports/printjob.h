#pragma once
// One printout: the painter on a paged device (printer or PDF), the page geometry and scale,
// the rows of a line table and their drawing.
#include "data/database.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace kestrum {

namespace printcolors {
inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor blue{0, 0, 255};
inline const QColor lightBlue{173, 216, 230};
} // namespace printcolors

// A bold font of that family, its size in device pixels (at least 1).
QFont printFont(const QString& family, int pixelSize);

class PrintJob {
public:
    // Begins painting on the device; the first page is open. Check isActive().
    explicit PrintJob(QPagedPaintDevice& device);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool isActive() const { return painter_.isActive(); }
    QPainter& painter() { return painter_; }
    // Ends the current page and starts the next; the transform is kept.
    void newPage();
    int pagesStarted() const { return pages_; }

    // Margins in hundredths of an inch, row height in content units.
    int leftMargin = 50, rightMargin = 50, topMargin = 75, bottomMargin = 75;
    int rowHeight = 20;
    double dpiX = 0, dpiY = 0;
    int deviceWidth = 0, deviceHeight = 0;  // the physical page in device pixels
    double printableWidth = 0, printableHeight = 0;
    double scale = 1.0;
    double pageHeight = 0;  // content units

    void setupPage(int contentWidth);
    void applyPageTransform();

    // The rows a line table draws: column names after the first, the values row-major, the first
    // column apart. Rows that could not be read, and no rows at all, leave no columns to draw.
    void setRows(const QueryRows& rows);
    QStringList columnNames;
    QStringList values;
    QStringList firstColumn;
    int rowCount = 0;
    int columnCount = 0;
    QString cell(int row, int column) const;

    // Width in pixels of the line-table column whose name contains `name` (ignoring case): its
    // name or its widest cell with a little room; 0 when the rows have no such column.
    int measureColumn(const QFont& font, const QString& name) const;
    // The blue header row of a line table; returns the next row's top.
    double drawHeaderRow(double top, double height, const QList<int>& widths, double left, const QFont& font);
    // One framed row of the rows set; returns the next row's top.
    double drawDataRow(double top, double height, const QList<int>& widths, double left, int row, const QFont& font);

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    int pages_ = 1;
};

// The rows of that table with their amounts written as the windows show them (two decimals at
// least); the other cells as stored.
QueryRows shownRows(const QString& table, QueryRows rows);

// Runs a printout through the print seam: draw gets a fresh PrintJob on the chosen device.
// False when nothing was printed (cancelled, or the device could not be painted on).
bool runPrintout(QWidget* parent, const std::function<void(PrintJob&)>& draw, const QString& documentName = QStringLiteral("Document"),
                 bool landscape = false);

} // namespace kestrum
