#pragma once
// The question a save asks when someone else changed or deleted the record since it was shown:
// keep theirs, overwrite with mine, or review field by field (as shown, theirs, mine); for a
// deleted record, save it as new or drop the edit. Escape goes back to the record unsaved.
#include "orders/recordstore.h"

#include <QDialog>

class QTableWidget;

namespace kestrum {

class ConflictDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConflictDialog(const SaveConflict& conflict, QWidget* parent = nullptr);
    SaveChoice choice() const { return choice_; }
    // The fields, a row each: Field, When Opened, Theirs, Mine, and a check to keep mine.
    QTableWidget* fields() const { return fields_; }

private:
    void choose(SaveChoice::Kind kind);
    const SaveConflict conflict_;
    QTableWidget* fields_ = nullptr;
    SaveChoice choice_;
};

// Asks with the dialog over parent: the resolver of the record editor's saves.
ConflictResolver conflictResolver(QWidget* parent);

} // namespace kestrum
