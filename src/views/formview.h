#pragma once
// The record's fields as a banded form: a label and a value box per column, laid out in rows
// across the width. A click on a value edits it in place; the end of an edit keeps the value,
// recomputes the totals and runs the follow-ups of purchase and customer orders.
#include "data/tabledef.h"
#include "orders/lifecycle.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QScrollBar;

namespace kestrum {

// Where each label and value box goes; a pure function of the label width and window width.
struct FormLayout {
    QList<QRect> labels;
    QList<QRect> values;
    int contentHeight = 0;
};
// sectionEnds: the last column of each section (a new section starts a new row). g is half
// the label font's line height.
FormLayout layoutForm(int columnCount, int labelWidth, int g, int width, const QList<int>& sectionEnds);

class FormView : public QWidget {
    Q_OBJECT
public:
    // form belongs to the record editor and outlives the view.
    FormView(const TableDef& def, RecordForm& form, QWidget* parent = nullptr);

    QString getFormValue(const QString& column) const;
    void setFormValue(const QString& column, const QString& value);
    // The layout for the current width (labels measured in the form's font).
    FormLayout currentLayout() const;
    // The value box of a column, in widget coordinates; null when there is none.
    QRect valueBox(const QString& column) const;
    // Opens the editor of a column as a click on its value does; the open control or null.
    QWidget* editColumn(int column);
    QWidget* openEditor() const { return editor_; }
    // Ends an open edit with the control's value (the control's Enter does the same).
    void commitEdit();
    void recalcFormTotals();

signals:
    // A purchase order's Status was changed by an edit: the editor carries it to the lines.
    void statusChanged(const QString& status);
    void valueCommitted(const QString& column);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    int columnAt(const QPoint& p) const;
    void commitFormValue(const QString& value);
    void updateScroll();
    int labelWidth() const;
    QList<int> sectionEnds() const;

    TableDef def_;
    RecordForm& form_;
    int current_ = -1;
    QPointer<QWidget> editor_;
    QScrollBar* scroll_;
};

} // namespace kestrum
