#pragma once
// The Column Manager: the user's own columns of a table, over the table's definition.
#include "data/usercolumns.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace kestrum {

class ColumnManager : public QDialog {
    Q_OBJECT
public:
    ColumnManager(UserColumnList& list, const TableDef& def, QWidget* parent = nullptr);
    // Whether the list of user columns changed (only after OK; Cancel restores it).
    bool changed() const { return changed_; }
    QListWidget* columnList() const { return list_; }

    void done(int result) override;

private:
    void refill();
    void addColumn();
    void deleteColumn();
    void confirm();

    UserColumnList& columns_;
    UserColumnList before_;
    ColumnManagerModel model_;
    QListWidget* list_;
    QLineEdit* name_;
    QComboBox* type_;
    bool changed_ = false;
};

} // namespace kestrum
