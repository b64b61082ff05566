#pragma once
// The one painter and editor factory of record cells, shared by the grid's panels, the flat
// tables and the record editor's line grids. It reads what it draws from the roles of
// RecordModel (mark, link kind, read-only) and commits an edit through the model's setData.
#include <QStyledItemDelegate>

namespace kestrum {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Row fill of a mark (0 none, 1 selected, 2 to delete) and row parity, over rect.
    static void paintRowFill(QPainter& painter, const QRectF& rect, int mark, int row);
    // The link icon of a kind in a square.
    static void paintLinkIcon(QPainter& painter, const QRectF& square, int linkKind, const QColor& colour);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Ends an edit from the control's own signals (a list closed, a day picked).
    void finish(QWidget* editor);
};

} // namespace kestrum
