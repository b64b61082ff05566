#pragma once
// The line grid of the record editor: the rows of a LineGridModel, edited in place, marked
// with the row selector, columns sized from the lines' table definition.
#include <QTableView>

namespace kestrum {

class LineGridModel;

class LineGridView : public QTableView {
    Q_OBJECT
public:
    LineGridView(LineGridModel* model, QWidget* parent = nullptr);
    LineGridModel* lines() const { return model_; }
    // The widths of the columns from the table definition, at least wide enough for the name;
    // a raised width is kept in the definition.
    void sizeColumns();
    // Commits a cell edit that is still open (before a save or a switch of grids).
    void commitOpenEditor();
    // Pixels of a column whose name has n characters and no stored width.
    static int minimumWidth(const QString& name) { return int(name.size()) * 12 + 10; }

signals:
    // The record-link icon of a purchase order number was clicked.
    void purchaseOrderClicked(const QString& poNumber);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markRows(int clicked, Qt::KeyboardModifiers modifiers);
    LineGridModel* model_;
};

// The painter and editor of the line cells.
void installLineDelegate(QTableView* view);

} // namespace kestrum
