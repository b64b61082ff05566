#pragma once
// Undo and redo of a user's operations as wholes, the values derived from the bills (roll-ups,
// Used On) made consistent afterwards in the same operation.
#include "data/history.h"

#include <QString>

namespace kestrum {

struct UndoOutcome {
    bool done = false;
    QString message;  // what was undone, or why nothing was
    UndoResult detail;
};

// The user's last operation taken back (Undo), or the last one taken back done again (Redo).
UndoOutcome undoLast(const QString& user);
UndoOutcome redoLast(const QString& user);
// That operation taken back, whoever made it.
UndoOutcome undoOperation(qint64 operation);

} // namespace kestrum
