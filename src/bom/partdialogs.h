#pragma once
// The work behind the Add New Assy, Copy Part and Approved Parts dialogs: the dialogs only
// collect text and selections and call these.
#include "bom/bomgrid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// Add New Assy, OK: creates the assembly with a first empty bill line and reloads the
// assembly list. False keeps the dialog open (the number is taken; "Error. Assembly already
// exists" when it is an assembly, silently when it is another part).
[[nodiscard]] bool newAssemblyOk(const QString& number, const QString& description);

// Copy Part, OK: copies the part record of `source` under `newNumber` (status "OK"), and when
// `source` is an assembly its whole bill, all or nothing. False keeps the dialog open (a blank
// or taken number, with its message, or a copy that failed).
[[nodiscard]] bool copyPartOk(const QString& source, const QString& newNumber);

// The grid's copy command: for "BOM" the first active panel's assembly, for "PART" the first
// marked row, each through the copyPart hook; then the grid and tree follow.
void copyRecord(GridState& grid);

// The approved alternatives of one PART row, in order of preference (the first is the favourite).
class ApprovedParts {
public:
    ApprovedParts(qint64 partId, const QString& cellText);

    // The numbers offered: `Part #` of every row of `Type` exactly "Part", sorted.
    static QStringList candidates();
    // Every non-empty piece of the text between ";" separators.
    static QStringList parseList(const QString& text);
    // Each non-empty number followed by ";".
    static QString listText(const QStringList& numbers);

    const QStringList& rows() const { return rows_; }
    QString text() const { return listText(rows_); }

    // Each change below is stored at once; when the store fails (reported) the list stays as
    // it was and the change returns false.
    // ADD: appends the chosen number (none when empty) unless the list holds it already
    // (ignoring case, then false and nothing is written); stores the list and marks the part
    // "Internal" while it has alternatives.
    [[nodiscard]] bool add(const QString& chosen);
    // delete: removes the rows at those positions and stores the list; "Part" again when empty.
    [[nodiscard]] bool remove(const QList<int>& selected);
    // favorite: moves the first selected row to the top and stores the list; with rows but no
    // selection it says "Select Part to move to the top" and returns false.
    [[nodiscard]] bool favorite(const QList<int>& selected);

private:
    // Stores rows_, or puts back the rows before the change when that fails.
    [[nodiscard]] bool store(const QString& type, const QStringList& before);
    qint64 id_;
    QStringList rows_;
};

} // namespace kestrum
