#pragma once
// The Column Picker: which columns of a table the grid shows; its User Column button opens the
// Column Manager.
#include "data/tabledef.h"

#include <QDialog>

class QListWidget;

namespace kestrum {

class ColumnPicker : public QDialog {
    Q_OBJECT
public:
    ColumnPicker(TableDef& def, QWidget* parent = nullptr);
    // Set when the Column Manager changed the user columns: the schema is to be ensured again.
    bool columnsChanged() const { return columnsChanged_; }
    QListWidget* columnList() const { return list_; }

private:
    void confirm();
    void manageUserColumns();

    TableDef& def_;
    QListWidget* list_;
    bool columnsChanged_ = false;
};

} // namespace kestrum
