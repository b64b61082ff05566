/*
 * Creates and copies parts and assemblies, and edits a part's list of approved alternatives.
 * Creating and copying refuse a blank or taken number, then write their rows under one
 * Database::Scope that is rolled back on failure, and reload the assembly list on success. The
 * grid's copy command only finds the number to copy and leaves the rest to a hook. ApprovedParts
 * works on rows_ in memory: a change alters the rows first, then store() writes them as one joined
 * text and puts the earlier rows back if that write fails.
 */
#include "bom/partdialogs.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/whereused.h"
#include "data/records.h"
#include "data/schema.h"
#include "platform/prompter.h"

#include <algorithm>

namespace kestrum {

namespace {

// Inserts copies of the rows of `table` whose key column holds the key (ignoring case), with
// some columns given new values; the copies get new ids. False when the columns could not be
// read or the insert failed.
bool copyRows(const QString& table, const QString& keyColumn, const QString& key, const QList<QPair<QString, QString>>& replaced)
{
    // Every column but `id`, as the database has them (user columns included).
    QStringList columns;
    // Table and column names go into the statement as text, since placeholders can stand only for
    // values, so the names are settled before anything is built.
    if (tableColumns(table, columns) <= 0 || !checkColumn(table, keyColumn))
        return false;
    QStringList names, selected;
    SqlValues values;
    for (const QString& c : columns) {
        names << sqlName(c);
        QString pick = sqlName(c);
        // Placeholders appear in the order of the table's columns, so the values are gathered
        // inside this loop and not in the order of `replaced`. For columns Assembly and Item with
        // a new Assembly, the select list becomes "?,Item" and one value is bound.
        for (const auto& [column, v] : replaced)
            if (c.compare(column, Qt::CaseInsensitive) == 0) {
                pick = QStringLiteral("?");
                values << v;
                break;
            }
        selected << pick;
    }
    // The where clause follows the select list, so the key has to be bound after the replaced
    // values.
    values << key;
    // Reading in id order makes the copies' new ids follow the sequence of the originals.
    return db().exec(QStringLiteral("Insert into ") + sqlName(table) + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") Select ")
                         + selected.join(QLatin1Char(',')) + QStringLiteral(" from ") + sqlName(table) + QStringLiteral(" where ")
                         + keyMatches(keyColumn) + QStringLiteral(" order by id"),
                     values);
}

} // namespace

bool newAssemblyOk(const QString& number, const QString& description)
{
    // A name of blanks only shows as nothing in the tree and cannot be told apart.
    if (number.trimmed().isEmpty()) {
        messageBox(QStringLiteral("Assembly Name can not be blank"), QStringLiteral("New Assembly"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    Database::Scope scope(QStringLiteral("New assembly"));
    const QueryRows found = findPart(number, {QStringLiteral("Type")});
    if (!found.ok)
        return false;
    if (!found.isEmpty()) {
        if (found.value(0, 0) == QLatin1String("Assembly"))
            messageBox(QStringLiteral("Error. Assembly already exists"), QStringLiteral("New Assembly"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // The bill line is tried only after the part row went in, because && stops at the first
    // failure. Whichever insert fails, the rollback below takes back both.
    const bool ok = insertRecord(QStringLiteral("PART"), {{QStringLiteral("Part #"), number},
                                                          {QStringLiteral("Description"), description},
                                                          {QStringLiteral("Type"), QStringLiteral("Assembly")}})
            > 0
        && insertRecord(QStringLiteral("BOM"), {{QStringLiteral("Assembly"), number}, {QStringLiteral("Item"), 1}, {QStringLiteral("Quantity"), 1}}) > 0;
    if (!ok) {
        scope.rollback();
        return false;
    }
    loadAssemblies(assemblyList());
    return true;
}

bool copyPartOk(const QString& source, const QString& newNumber)
{
    const QString caption = QStringLiteral("Copy Record");
    if (newNumber.trimmed().isEmpty()) {
        messageBox(QStringLiteral("Part Number can not be blank"), caption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    Database::Scope scope(QStringLiteral("Copy part"));
    // Negative means the lookup failed, zero that the number is free, positive that a part has it.
    // Only the last gets a message here.
    const qint64 taken = partId(newNumber);
    if (taken < 0)
        return false;
    if (taken > 0) {
        messageBox(QStringLiteral("Part Number or Assembly already exists"), caption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // Straight from table to table: no scratch table can be left over, and a failure undoes it all.
    bool ok = true;
    // The bill is copied only for an assembly; for a plain part ok stays true and the part row
    // alone is copied.
    if (isAssembly(source))
        ok = copyRows(QStringLiteral("BOM"), QStringLiteral("Assembly"), source, {{QStringLiteral("Assembly"), newNumber}});
    ok = ok
        && copyRows(QStringLiteral("PART"), QStringLiteral("Part #"), source,
                    {{QStringLiteral("Part #"), newNumber}, {QStringLiteral("Status"), QStringLiteral("OK")}});
    if (!ok) {
        scope.rollback();
        return false;
    }
    // Stored where-used texts name the new bill too; the copy itself is used nowhere yet.
    for (const QString& p : billParts(newNumber))
        updateUsedOn(p);
    // copyRows took over each column it had no new value for, the source's where-used text
    // included, so the copy's own text must be worked out again.
    updateUsedOn(newNumber);
    loadAssemblies(assemblyList());
    return true;
}

void copyRecord(GridState& grid)
{
    if (grid.table == QLatin1String("BOM")) {
        const int active = grid.firstActivePanel();
        if (active < 0)
            return;
        if (grid.hooks.copyPart)
            grid.hooks.copyPart(grid.panels[active].assembly);
        loadAssemblies(assemblyList());
        grid.refillTree(grid.currentAssembly);
        grid.reload();
    } else if (grid.table == QLatin1String("PART")) {
        if (grid.panels.isEmpty())
            return;
        BomPanel& panel = grid.panels[0];
        // A row marked 1 wins over one marked 2, wherever they stand: marks 0,2,1 pick row 2,
        // marks 0,2,0 pick row 1. With neither mark the result is -1 and the command ends below.
        const qsizetype row = panel.marks.indexOf(1) >= 0 ? panel.marks.indexOf(1) : panel.marks.indexOf(2);
        if (row < 0 || row >= panel.rowIds.size())
            return;
        // Marked and repainted before the hook runs, so the user sees which row is being copied.
        panel.marks[row] = 2;
        grid.repaint();
        const QueryRows r = rowById(QStringLiteral("PART"), panel.rowIds[row], {QStringLiteral("Part #")});
        if (r.ok && !r.isEmpty() && grid.hooks.copyPart)
            grid.hooks.copyPart(r.value(0, 0));
        // Looked up again instead of through `panel`, a reference that would dangle if the hook
        // had rebuilt the list of panels.
        grid.panels[0].marks.fill(0);
        grid.reload();
    }
}

ApprovedParts::ApprovedParts(qint64 partId, const QString& cellText) : id_(partId), rows_(parseList(cellText)) {}

QStringList ApprovedParts::candidates()
{
    QStringList out;
    for (const QStringList& r : db().select(QStringLiteral("Select [Part #] from PART where [Type] = 'Part'")).rows)
        out << r.value(0);
    // QString's own order goes by character code: "10" comes before "9", and "B1" before "a1".
    std::sort(out.begin(), out.end());
    return out;
}

// "A1;;B2;" gives A1 and B2. Pieces are not trimmed, so blanks around a number stay part of it.
QStringList ApprovedParts::parseList(const QString& text)
{
    // One-character numbers are numbers too: only empty pieces are no entry.
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString ApprovedParts::listText(const QStringList& numbers)
{
    QString out;
    for (const QString& n : numbers)
        if (!n.isEmpty())
            out += n + QLatin1Char(';');
    return out;
}

// Expects rows_ to hold the new list already and `before` the old one. An empty type leaves the
// stored Type as it is.
bool ApprovedParts::store(const QString& type, const QStringList& before)
{
    Cells cells{{QStringLiteral("Approved Part #"), text()}};
    if (!type.isEmpty())
        cells.append({QStringLiteral("Type"), type});
    if (updateById(QStringLiteral("PART"), id_, cells))
        return true;
    rows_ = before;
    return false;
}

bool ApprovedParts::add(const QString& chosen)
{
    const QStringList before = rows_;
    // An empty choice appends nothing, yet a list that already has rows is still written again
    // with its type.
    if (!chosen.isEmpty()) {
        for (const QString& r : rows_)
            if (partKey(r) == partKey(chosen))
                return false;
        rows_ << chosen;
    }
    // An empty list is no reason to call the part "Internal".
    return rows_.isEmpty() || store(QStringLiteral("Internal"), before);
}

bool ApprovedParts::remove(const QList<int>& selected)
{
    const QStringList before = rows_;
    QStringList kept;
    // The positions refer to the list as it was shown, so the kept rows go into a new list;
    // erasing in place would shift the later ones. Positions outside the list match nothing.
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (!selected.contains(int(i)))
            kept << rows_[i];
    // Going through the text and back leaves in memory just what a later read of the cell would
    // give.
    rows_ = parseList(listText(kept));
    return store(rows_.isEmpty() ? QStringLiteral("Part") : QString(), before);
}

bool ApprovedParts::favorite(const QList<int>& selected)
{
    if (rows_.isEmpty())
        return false;
    int first = -1;
    // Takes the topmost valid position whatever the order of selection: with A,B,C,D and positions
    // 3 and 1, B moves up and the list becomes B,A,C,D.
    for (int s : selected)
        if (s >= 0 && s < rows_.size() && (first < 0 || s < first))
            first = s;
    if (first < 0) {
        messageBox(QStringLiteral("Select Part to move to the top"), QStringLiteral("Choose Parts"), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    const QStringList before = rows_;
    rows_.move(first, 0);
    rows_ = parseList(listText(rows_));
    return store(QString(), before);
}

} // namespace kestrum
