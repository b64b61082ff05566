#pragma once
// Import of a parsed BOM file into the database: the assembly record, a part record for every
// new part number, vendor records for new vendor and manufacturer names, and one bill line per
// part; further rows for a part merge their designators into its line.
#include <QString>
#include <QStringList>

namespace kestrum {

class ImportPreview;
struct QueryRows;

struct ImportOutcome {
    bool ran = false;    // false: refused (blank or existing name), already running, or undone
    int linesAdded = 0;
    int rowsSkipped = 0;  // rows with text but no part number
    int linesMade = 0;    // lines whose part number was made from other columns
    int linesNotFitted = 0;  // lines marked do-not-populate: quantity 0, comment "DNP"
    QStringList skippedRows;  // "row N: why" for each row with text that is no part
    QStringList notes;        // lines whose quantity disagrees with their designators
    bool updated = false;     // an existing assembly was brought to the file
    QStringList changes;      // its lines added (+), removed (-) and changed (~)
    QString changeSummary;    // "N added, N removed, N changed, N unchanged"
    QString resultName;  // the assembly to select afterwards; empty when no line was added
};

// The whole import, in one transaction: stored completely or, after a database error, not at
// all. Onto an existing assembly, when the user agrees, it is an update: the bill is compared
// with the file and brought to it (lines added, removed, changed), and a file that would remove
// most of the bill is asked about first. Reports through progress() and the prompter; refuses to start while an import runs.
// The assembly list (assemblyList()) must be loaded: it tells whether the name is taken.
ImportOutcome runImport(ImportPreview& preview, const QString& assemblyName);
bool importRunning();

// Joins the cells of file columns that carry the same mapping into the first of them (";"
// between texts); the later columns' mappings become empty.
void mergeSameColumns(ImportPreview& preview);
// Copies the row's mapped cells into the new bill line and into the part record; false when a
// statement failed. With written given, it receives id, designators and quantity of the bill
// lines the cells went to (none when no bill column is mapped).
// lineId, when given, names the one line to write (a row that does not share its line).
bool writeMappedColumns(const ImportPreview& preview, const QString& partNumber,
                        const QString& assemblyName, int row, QueryRows* written = nullptr, qint64 lineId = 0);

// "NNN records added": the count with at least three digits.
QString recordsAddedText(int lines);
// The result message: the lines added and, when there were any, the rows skipped.
QString importResultText(int lines, int skipped);
// The whole result: that message, then how many part numbers were made and lines marked not
// fitted, each row left out with its reason, and the quantities that disagree.
QString importResultText(const ImportOutcome& outcome);
// The designators of a cell, one per entry: split at commas (or semicolons), or at blanks
// when every word holds a digit ("C1 C3 C5"); blanks inside one designator go ("R 1"). A range
// ("C1-C4", "C1 - C4") gives each designator in it and a bare number takes the letters before
// it ("C61,81" is C61, C81); a range backwards or of more than kMaxDesignatorRange stays text.
inline constexpr int kMaxDesignatorRange = 1000;
QStringList designatorList(const QString& text);

} // namespace kestrum
