#include "bom/linerules.h"

#include "bom/recordmodel.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/partrename.h"
#include "bom/recordmodel.h"
#include "bom/rollup.h"
#include "bom/textformat.h"
#include "bom/whereused.h"
#include "data/appdata.h"
#include "data/history.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/language.h"
#include "platform/prompter.h"

namespace kestrum {

namespace {

const QString kPartNumber = QStringLiteral("Part #");

bool setColumn(const QString& table, qint64 id, const QString& column, const QString& value)
{
    return updateById(table, id, {{column, value}});
}

// One column of one row; null when the read failed or found nothing.
QString readColumn(const QString& table, qint64 id, const QString& column)
{
    const QueryRows r = rowById(table, id, {column});
    if (!r.ok || r.isEmpty())
        return QString();
    return r.value(0, 0).isNull() ? QStringLiteral("") : r.value(0, 0);
}

// The columns a part's record and the bill lines of that part keep alike.
bool sharedWithBills(const QString& column)
{
    return column == QLatin1String("Part Cost") || column == QLatin1String("Description") || column == QLatin1String("Picture");
}

// Returns false when the change is refused; `written` is cleared when a write failed.
bool commitBomPartNumber(const EditContext& e, bool& written)
{
    if (createsCycle(e.newText, e.panelAssembly)) {
        messageBox(QStringLiteral("Error! Part # can not be a parent or the same as the assembly"), QStringLiteral("BOM Insert"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const QString bom = QStringLiteral("BOM");
    const QString before = readColumn(bom, e.rowId, kPartNumber);
    written = setColumn(bom, e.rowId, kPartNumber, e.newText) && written;
    const QueryRows part = findPart(e.newText, {QStringLiteral("Description"), QStringLiteral("Part Cost")});
    if (part.ok && !part.isEmpty()) {
        const QString description = part.value(0, 0);
        if (!description.isEmpty())
            written = setColumn(bom, e.rowId, QStringLiteral("Description"), description) && written;
        const double cost = leadingNumber(part.value(0, 1));
        if (cost > 0)
            written = setColumn(bom, e.rowId, QStringLiteral("Part Cost"), QString::number(cost, 'f', 2)) && written;
        written = extendLine(e.rowId) && written;
    } else if (part.ok && !e.newText.isEmpty()) {
        // A number no part has: the line creates it (a cleared number is no part).
        written = db().exec(QStringLiteral("Insert into PART ([Part #],[Description],[Part Cost],[Picture],[User],[Created]) "
                                           "Select [Part #],[Description],[Part Cost],[Picture],[User],[Created] from BOM where id = ?"),
                            {e.rowId})
            && written;
        written = updatePart(e.newText, {{QStringLiteral("Status"), QStringLiteral("OK")}, {QStringLiteral("Type"), QStringLiteral("Part")}})
            && written;
    }
    if (!e.newText.isEmpty())
        updateUsedOn(e.newText);
    // The part the line held before lost a use.
    if (!before.isEmpty() && partKey(before) != partKey(e.newText))
        updateUsedOn(before);
    return true;
}

// Leaves the grid to be reloaded by the caller. Returns false when the change is refused;
// `written` is cleared when a write failed.
bool commitBom(GridState& grid, const EditContext& e, bool& written)
{
    const QString bom = QStringLiteral("BOM");
    if (e.column == kPartNumber) {
        if (!commitBomPartNumber(e, written))
            return false;
    } else {
        written = setColumn(bom, e.rowId, e.column, e.newText) && written;
    }
    if (sharedWithBills(e.column)) {
        const QString part = readColumn(bom, e.rowId, kPartNumber);
        if (!part.isEmpty())
            written = updatePart(part, {{e.column, e.newText}}) && written;
        if (e.column == QLatin1String("Part Cost"))
            written = extendLine(e.rowId) && written;
    }
    rollUpPanels(grid.panels);
    return true;
}

// False when a write failed.
bool commitPart(GridState& grid, const EditContext& e)
{
    const QString part = QStringLiteral("PART");
    if (e.column == kPartNumber) {
        const QString old = readColumn(part, e.rowId, kPartNumber);
        if (!old.isNull() && old != e.newText) {
            const MsgAnswer a = messageBoxUntranslated(formatText(QStringLiteral("Change all BOM entries from %s to %s?"), {old, e.newText}),
                                                       translate("BOM Update"), MsgButtons::YesNoCancel, MsgIcon::Question);
            if (a == MsgAnswer::Yes) {
                // The bills, an assembly's own bill and tasks, and the number go together or not
                // at all: half a rename leaves lines pointing at a number no part has.
                Database::Scope rename;
                const bool wasAssembly = isAssembly(old);
                const bool renamed = updateByKey(QStringLiteral("BOM"), kPartNumber, old, {{kPartNumber, e.newText}})
                    && (!wasAssembly || renameAssemblyBill(old, e.newText)) && setColumn(part, e.rowId, e.column, e.newText);
                if (!renamed) {
                    rename.rollback();
                    return false;
                }
                if (wasAssembly && partKey(grid.currentAssembly) == partKey(old))
                    grid.currentAssembly = e.newText;
                return true;
            }
        }
        return setColumn(part, e.rowId, e.column, e.newText);
    }
    bool written = setColumn(part, e.rowId, e.column, e.newText);
    if (sharedWithBills(e.column)) {
        const QString number = readColumn(part, e.rowId, kPartNumber);
        if (number.isEmpty())
            return written;
        written = updateByKey(QStringLiteral("BOM"), kPartNumber, number, {{e.column, e.newText}}) && written;
        if (e.column == QLatin1String("Part Cost")) {
            written = extendLines(kPartNumber, {number}) && written;
            propagateCost(number);
        }
    }
    return written;
}

// False when a write failed.
bool commitTask(const EditContext& e)
{
    const QString task = QStringLiteral("TASK");
    if (e.column == QLatin1String("Rate")) {
        const QString resource = readColumn(task, e.rowId, QStringLiteral("Resource"));
        // The edited row itself always takes the rate, also when it has no resource yet.
        if (resource.isNull())
            return true;
        return db().exec(QStringLiteral("Update TASK set [Rate] = ?, [Total] = [Hours] * ? where ") + keyMatches(QStringLiteral("Resource"))
                             + QStringLiteral(" or id = ?"),
                         {e.newText, e.newText, resource, e.rowId});
    }
    bool written = setColumn(task, e.rowId, e.column, e.newText);
    if (e.column == QLatin1String("Resource")) {
        // The first task of that resource, exactly as written; the edited row itself counts.
        written = db().exec(QStringLiteral("Update TASK set [Rate] = (Select [Rate] from TASK where [Resource] = ? order by id limit 1) "
                                           "where id = ?"),
                            {e.newText, e.rowId})
            && written;
    }
    if (e.column == QLatin1String("Hours") || e.column == QLatin1String("Resource"))
        written = db().exec(QStringLiteral("Update TASK set [Total] = [Hours] * [Rate] where id = ?"), {e.rowId}) && written;
    return written;
}

// False when a write failed.
bool commitCustomer(const EditContext& e)
{
    const QString customer = QStringLiteral("CUSTOMER");
    const bool written = setColumn(customer, e.rowId, e.column, e.newText);
    if (e.column != QLatin1String("Customer"))
        return written;
    // A known customer's contact details come from the earliest other row of that name.
    static const QStringList kCopied{QStringLiteral("Contact"), QStringLiteral("Phone"),   QStringLiteral("E-Mail"),
                                     QStringLiteral("Fax"),     QStringLiteral("Address"), QStringLiteral("Country"),
                                     QStringLiteral("Currency"), QStringLiteral("Terms"),  QStringLiteral("Shipping Method")};
    const QString list = selectList(customer, kCopied);
    if (list.isEmpty())
        return false;
    const QueryRows earlier = db().select(QStringLiteral("Select ") + list + QStringLiteral(" from CUSTOMER where ")
                                              + keyMatches(QStringLiteral("Customer")) + QStringLiteral(" and id <> ? order by id limit 1"),
                                          {e.newText, e.rowId});
    if (!earlier.ok || earlier.isEmpty())
        return written;
    Cells copied;
    for (qsizetype i = 0; i < kCopied.size(); ++i)
        copied.append({kCopied[i], earlier.value(0, i)});
    return updateById(customer, e.rowId, copied) && written;
}

// Whether the edit may be written: the cell still holds what the grid showed, or the user chose
// to overwrite what someone else wrote since (Escape keeps theirs). A row deleted meanwhile is
// said, and the edit dropped: one cell is no record to save again.
bool stillAsShown(const EditContext& e)
{
    if (e.oldText.isNull())
        return true;  // what was shown is not known: nothing to compare with
    const QueryRows now = rowById(e.table, e.rowId, {e.column});
    if (!now.ok)
        return true;  // the write reports what fails
    if (now.isEmpty()) {
        messageBoxUntranslated(translate("Since it was shown, %1 deleted this row: your edit was not saved.")
                                   .arg(lastChangedBy(e.table, e.rowId)),
                               translate("Deleted Meanwhile"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const QString theirs = now.value(0, 0);
    if (theirs == e.oldText || theirs == e.newText)
        return true;
    const QString text = translate("Since it was shown, %1 changed %2 to \"%3\".\nYes keeps theirs; No overwrites it with yours (\"%4\").")
                             .arg(lastChangedBy(e.table, e.rowId, e.column), translate(e.column), theirs, e.newText);
    return messageBoxUntranslated(text, translate("Changed Meanwhile"), MsgButtons::YesNoCancel, MsgIcon::Warning) == MsgAnswer::No;
}

} // namespace

RuleResult commitCell(GridState& grid, const EditContext& typed)
{
    const EditContext& e = typed;
    RuleResult result;
    // Every way into a cell (grid, record editor, command line) meets the same value rules.
    if (const TableDef* def = appData().table(e.table))
        if (const ColumnDef* column = def->column(e.column); column && !acceptsNumber(*column, e.newText))
            return result;
    if (!stillAsShown(e)) {
        result.changedMeanwhile = true;
        return result;
    }
    const Database::FailureWatch watch;
    bool accepted = true;
    bool written = true;
    {
        Database::Scope scope(QStringLiteral("Edit"));
        if (e.table == QLatin1String("BOM"))
            accepted = commitBom(grid, e, written);
        else if (e.table == QLatin1String("PART"))
            written = commitPart(grid, e);
        else if (e.table == QLatin1String("TASK"))
            written = commitTask(e);
        else if (e.table == QLatin1String("CUSTOMER"))
            written = commitCustomer(e);
        else
            written = setColumn(e.table, e.rowId, e.column, e.newText);
        stampRecord(e.table, e.rowId, false);
    }
    // A statement that failed (or a commit that did not hold) makes the edit a failure, even
    // though its rules ran to the end.
    result.accepted = accepted && written && !watch.failed();
    if (isAssembly(e.newText) || isAssembly(e.oldText)) {
        loadAssemblies(assemblyList());
        result.assembliesChanged = true;
    } else if (e.table == QLatin1String("BOM") && result.accepted) {
        result.costsChanged = true;  // the roll-up changed costs across the panels
    } else {
        result.valuesChanged = true;
    }
    return result;
}

bool insertRecord(GridState& grid)
{
    const QString& t = grid.table;
    if (t == QLatin1String("ORD")) {
        if (grid.hooks.createOrder)
            grid.hooks.createOrder();
        grid.reload();
        return false;
    }
    if (t == QLatin1String("CUSTOMER") || t == QLatin1String("PO"))
        return !createNumberedRecord(t).isEmpty();

    const Database::FailureWatch watch;
    Database::Scope scope(QStringLiteral("Add record"));
    const QString now = nowText(), user = userName();
    const Cells stamps{{QStringLiteral("Created"), now}, {QStringLiteral("Updated"), now}, {QStringLiteral("User"), user}};
    qint64 added = -1;
    if (t == QLatin1String("BOM")) {
        const int active = grid.firstActivePanel();
        if (active < 0)
            return false;
        const QString a = grid.panels[active].assembly;
        const QueryRows top = db().select(QStringLiteral("Select max([Item]) from BOM where [Assembly] = ?"), {a});
        if (!top.ok)
            return false;  // a number drawn from an unread bill could repeat an item
        added = insertRecord(t, Cells{{QStringLiteral("Item"), leadingInt(top.value(0, 0)) + 1}, {QStringLiteral("Assembly"), a}} + stamps
                                    + Cells{{QStringLiteral("Quantity"), 1}});
    } else if (t == QLatin1String("PART")) {
        added = insertRecord(t, stamps + Cells{{QStringLiteral("Type"), QStringLiteral("Part")}, {QStringLiteral("Status"), QStringLiteral("OK")}});
    } else if (t == QLatin1String("TASK")) {
        if (grid.panels.isEmpty())
            return false;
        const QString a = grid.panels[0].assembly;
        const QueryRows top = db().select(QStringLiteral("Select max([Task #]) from TASK where [Assembly] = ?"), {a});
        if (!top.ok)
            return false;
        added = insertRecord(t, Cells{{QStringLiteral("Task #"), leadingInt(top.value(0, 0)) / 10 * 10 + 10}, {QStringLiteral("Assembly"), a}}
                                    + stamps);
    } else {
        added = insertRecord(t, stamps);
    }
    return added > 0 && scope.commit() && !watch.failed();
}

bool deleteSelectedRecords(GridState& grid)
{
    grid.remark(1, 2);
    grid.repaint();
    const bool yes = askBeforeDeleting(QStringLiteral("Delete Records?"), QStringLiteral("Delete")) == MsgAnswer::Yes;
    bool deleted = false;
    bool assemblyGone = false;  // a sub-assembly's line or an assembly's own record
    Database::Scope scope(QStringLiteral("Delete records"));
    if (yes) {
        const bool bom = grid.table == QLatin1String("BOM");
        const bool part = grid.table == QLatin1String("PART");
        for (BomPanel& panel : grid.panels) {
            for (qsizetype r = 0; r < panel.rowIds.size() && r < panel.marks.size(); ++r) {
                if (panel.marks[r] == 0)
                    continue;
                const QString number = bom || part ? readColumn(grid.table, panel.rowIds[r], kPartNumber) : QString();
                const bool wasAssembly = !number.isEmpty() && isAssembly(number);
                const bool gone = deleteById(grid.table, panel.rowIds[r]);
                deleted = deleted || gone;
                assemblyGone = assemblyGone || (gone && wasAssembly);
                if (bom && !number.isNull())
                    updateUsedOn(number);
            }
            panel.marks.fill(0);
        }
        if (assemblyGone) {
            // The tree and the assembly list would otherwise still show what went.
            loadAssemblies(assemblyList());
            if (part && assemblyList().indexOf(grid.currentAssembly) < 0)
                grid.currentAssembly = assemblyList().isEmpty() ? QString() : assemblyList().entries[0].name;
            grid.refillTree(grid.currentAssembly);
        }
        grid.reload();
    } else {
        grid.remark(2, 1);
        grid.repaint();
    }
    // Panels of other tables carry no assembly and have nothing to roll up.
    QList<BomPanel> bills;
    for (const BomPanel& p : grid.panels)
        if (!p.assembly.isEmpty())
            bills << p;
    rollUpPanels(bills);
    grid.reload();
    return deleted;
}

bool deleteAssembly(GridState& grid)
{
    const int active = grid.firstActivePanel();
    if (active < 0)
        return false;
    const QString a = grid.panels[active].assembly;
    grid.panels[active].marks.fill(2);
    grid.repaint();
    const MsgAnswer answer = askBeforeDeleting(QStringLiteral("Delete Assembly?"), QStringLiteral("BOM Delete"));
    bool deleted = false;
    if (answer == MsgAnswer::Yes) {
        Database::Scope scope(QStringLiteral("Delete assembly"));
        bool read = false;
        const QStringList parts = billParts(a, &read);
        // An unread bill is not deleted: its parts' `Used On` would keep naming the assembly.
        if (read) {
            const bool linesGone = db().exec(QStringLiteral("Delete from BOM where ") + keyMatches(QStringLiteral("Assembly")), {a});
            bool recordGone = false;
            if (linesGone) {
                for (const QString& p : parts)
                    updateUsedOn(p);
                recordGone = db().exec(QStringLiteral("Delete from PART where ") + keyMatches(kPartNumber), {a});
            }
            // The bill and the record go together or not at all.
            deleted = linesGone && recordGone;
            if (!deleted)
                scope.rollback();
        }
        if (deleted) {
            grid.currentAssembly.clear();
            loadAssemblies(assemblyList());
            grid.currentAssembly = assemblyList().isEmpty() ? QString() : assemblyList().entries[0].name;
            grid.refillTree(grid.currentAssembly);
        }
    }
    if (active < grid.panels.size())
        grid.panels[active].marks.fill(0);
    grid.repaint();
    return deleted;
}

} // namespace kestrum
