#include "bom/linerules.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/partrename.h"
#include "bom/rollup.h"
#include "bom/textformat.h"
#include "bom/whereused.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/language.h"
#include "platform/prompter.h"

namespace kestrum {

namespace {

QString idText(qint64 id) { return QString::number(id); }

bool setColumn(const QString& table, qint64 id, const QString& column, const QString& value)
{
    return db().exec(QStringLiteral("Update %1 set %2 = %3 where id = %4").arg(sqlName(table), sqlName(column), sqlText(value), idText(id)));
}

// One column of one row; null when the read failed or found nothing.
QString readColumn(const QString& table, qint64 id, const QString& column)
{
    const QueryRows r = db().select(QStringLiteral("Select %1 from %2 where id = %3").arg(sqlName(column), sqlName(table), idText(id)));
    if (!r.ok || r.isEmpty())
        return QString();
    return r.value(0, 0).isNull() ? QStringLiteral("") : r.value(0, 0);
}

void setLineExtended(qint64 id)
{
    db().queryText(QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where id = %1").arg(idText(id)));
}

// Returns false when the change is refused.
bool commitBomPartNumber(const EditContext& e)
{
    if (createsCycle(e.newText, e.panelAssembly)) {
        messageBox(QStringLiteral("Error! Part # can not be a parent or the same as the assembly"), QStringLiteral("BOM Insert"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const QString before = readColumn(QStringLiteral("BOM"), e.rowId, QStringLiteral("Part #"));
    setColumn(QStringLiteral("BOM"), e.rowId, QStringLiteral("Part #"), e.newText);
    const QueryRows part = db().select(QStringLiteral("Select [Description],[Part Cost] from PART where lower([Part #]) = lower(%1) order by id limit 1")
                                           .arg(sqlText(e.newText)));
    if (part.ok && !part.isEmpty()) {
        const QString description = part.value(0, 0);
        if (!description.isEmpty())
            setColumn(QStringLiteral("BOM"), e.rowId, QStringLiteral("Description"), description);
        const double cost = leadingNumber(part.value(0, 1));
        if (cost > 0)
            setColumn(QStringLiteral("BOM"), e.rowId, QStringLiteral("Part Cost"), QString::number(cost, 'f', 2));
        setLineExtended(e.rowId);
    } else if (part.ok && !e.newText.isEmpty()) {
        // A number no part has: the line creates it (a cleared number is no part).
        db().queryText(QStringLiteral("Insert into PART ([Part #],[Description],[Part Cost],[Picture],[User],[Created]) "
                                      "Select [Part #],[Description],[Part Cost],[Picture],[User],[Created] from BOM where id = '%1'")
                           .arg(e.rowId));
        db().queryText(QStringLiteral("Update PART set [Status] = 'OK', [Type] = 'Part' where lower([Part #]) = lower(%1)").arg(sqlText(e.newText)));
    }
    if (!e.newText.isEmpty())
        updateUsedOn(e.newText);
    // The part the line held before lost a use.
    if (!before.isEmpty() && partKey(before) != partKey(e.newText))
        updateUsedOn(before);
    return true;
}

// Leaves the grid to be reloaded by the caller.
bool commitBom(GridState& grid, const EditContext& e)
{
    if (e.column == QLatin1String("Part #")) {
        if (!commitBomPartNumber(e))
            return false;
    } else {
        setColumn(QStringLiteral("BOM"), e.rowId, e.column, e.newText);
    }
    if (e.column == QLatin1String("Part Cost") || e.column == QLatin1String("Description") || e.column == QLatin1String("Picture")) {
        const QString part = readColumn(QStringLiteral("BOM"), e.rowId, QStringLiteral("Part #"));
        if (!part.isEmpty())
            db().queryText(QStringLiteral("Update PART set %1 = %2 where lower([Part #]) = lower(%3)")
                               .arg(sqlName(e.column), sqlText(e.newText), sqlText(part)));
        if (e.column == QLatin1String("Part Cost"))
            setLineExtended(e.rowId);
    }
    rollUpPanels(grid.panels);
    return true;
}

void commitPart(GridState& grid, const EditContext& e)
{
    const QString part = QStringLiteral("PART");
    if (e.column == QLatin1String("Part #")) {
        const QString old = readColumn(part, e.rowId, QStringLiteral("Part #"));
        if (!old.isNull() && old != e.newText) {
            const MsgAnswer a = messageBoxUntranslated(formatText(QStringLiteral("Change all BOM entries from %s to %s?"), {old, e.newText}),
                                                       translate("BOM Update"), MsgButtons::YesNoCancel, MsgIcon::Question);
            if (a == MsgAnswer::Yes) {
                // The bills, an assembly's own bill and tasks, and the number go together or not
                // at all: half a rename leaves lines pointing at a number no part has.
                Database::Scope rename;
                const bool wasAssembly = isAssembly(old);
                const bool renamed =
                    db().exec(QStringLiteral("Update BOM set [Part #] = %1 where lower([Part #]) = lower(%2)").arg(sqlText(e.newText), sqlText(old)))
                    && (!wasAssembly || renameAssemblyBill(old, e.newText)) && setColumn(part, e.rowId, e.column, e.newText);
                if (!renamed) {
                    rename.rollback();
                    return;
                }
                if (wasAssembly && partKey(grid.currentAssembly) == partKey(old))
                    grid.currentAssembly = e.newText;
                return;
            }
        }
        setColumn(part, e.rowId, e.column, e.newText);
        return;
    }
    setColumn(part, e.rowId, e.column, e.newText);
    if (e.column == QLatin1String("Part Cost") || e.column == QLatin1String("Description") || e.column == QLatin1String("Picture")) {
        const QString number = readColumn(part, e.rowId, QStringLiteral("Part #"));
        if (number.isEmpty())
            return;
        db().queryText(QStringLiteral("Update BOM set %1 = %2 where lower([Part #]) = lower(%3)").arg(sqlName(e.column), sqlText(e.newText), sqlText(number)));
        if (e.column == QLatin1String("Part Cost")) {
            db().queryText(QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where lower([Part #]) = lower(%1)").arg(sqlText(number)));
            propagateCost(number);
        }
    }
}

void commitTask(const EditContext& e)
{
    const QString task = QStringLiteral("TASK");
    if (e.column == QLatin1String("Rate")) {
        const QString resource = readColumn(task, e.rowId, QStringLiteral("Resource"));
        // The edited row itself always takes the rate, also when it has no resource yet.
        if (!resource.isNull())
            db().queryText(QStringLiteral("Update TASK set [Rate] = %1, [Total] = [Hours] * %1 where lower([Resource]) = lower(%2) or id = %3")
                               .arg(sqlText(e.newText), sqlText(resource), idText(e.rowId)));
        return;
    }
    setColumn(task, e.rowId, e.column, e.newText);
    if (e.column == QLatin1String("Resource")) {
        // The first task of that resource, exactly as written; the edited row itself counts.
        db().queryText(QStringLiteral("Update TASK set [Rate] = (Select [Rate] from TASK where [Resource] = %1 order by id limit 1) where id = %2")
                           .arg(sqlText(e.newText), idText(e.rowId)));
    }
    if (e.column == QLatin1String("Hours") || e.column == QLatin1String("Resource"))
        db().queryText(QStringLiteral("Update TASK set [Total] = [Hours] * [Rate] where id = %1").arg(idText(e.rowId)));
}

void commitCustomer(const EditContext& e)
{
    setColumn(QStringLiteral("CUSTOMER"), e.rowId, e.column, e.newText);
    if (e.column != QLatin1String("Customer"))
        return;
    static const QStringList kCopied{QStringLiteral("Contact"), QStringLiteral("Phone"),   QStringLiteral("E-Mail"),
                                     QStringLiteral("Fax"),     QStringLiteral("Address"), QStringLiteral("Country"),
                                     QStringLiteral("Currency"), QStringLiteral("Terms"),  QStringLiteral("Shipping Method")};
    QStringList names;
    for (const QString& c : kCopied)
        names << sqlName(c);
    const QueryRows earlier = db().select(QStringLiteral("Select id,%1 from CUSTOMER where lower([Customer]) = lower(%2) and id <> %3 order by id limit 1")
                                              .arg(names.join(QLatin1Char(',')), sqlText(e.newText), idText(e.rowId)));
    if (!earlier.ok || earlier.isEmpty())
        return;
    QStringList sets;
    for (qsizetype i = 0; i < kCopied.size(); ++i)
        sets << names[i] + QStringLiteral(" = ") + sqlText(earlier.value(0, i + 1));
    db().queryText(QStringLiteral("Update CUSTOMER set %1 where id = %2").arg(sets.join(QLatin1Char(',')), idText(e.rowId)));
}

} // namespace

bool commitCell(GridState& grid, const EditContext& e)
{
    const int failuresBefore = db().failureCount();
    bool accepted = true;
    {
        Database::Scope scope;
        if (e.table == QLatin1String("BOM"))
            accepted = commitBom(grid, e);
        else if (e.table == QLatin1String("PART"))
            commitPart(grid, e);
        else if (e.table == QLatin1String("TASK"))
            commitTask(e);
        else if (e.table == QLatin1String("CUSTOMER"))
            commitCustomer(e);
        else
            setColumn(e.table, e.rowId, e.column, e.newText);
        stampRecord(e.table, e.rowId, false);
    }
    // A statement that failed (or a commit that did not hold) makes the edit a failure, even
    // though its rules ran to the end.
    accepted = accepted && db().failureCount() == failuresBefore;
    if (isAssembly(e.newText) || isAssembly(e.oldText)) {
        loadAssemblies(assemblyList());
        grid.refillTree(grid.currentAssembly);
        grid.reload();
    } else if (e.table == QLatin1String("BOM") && accepted) {
        grid.reload();  // the roll-up changed costs across the panels
    } else {
        grid.repaint();
    }
    return accepted;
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

    const int failuresBefore = db().failureCount();
    Database::Scope scope;
    const QString now = sqlText(nowText()), user = sqlText(userName());
    if (t == QLatin1String("BOM")) {
        const int active = grid.firstActivePanel();
        if (active < 0)
            return false;
        const QString a = sqlText(grid.panels[active].assembly);
        const QueryRows top = db().select(QStringLiteral("Select max([Item]) from BOM where [Assembly] = %1").arg(a));
        if (!top.ok)
            return false;  // a number drawn from an unread bill could repeat an item
        db().queryText(QStringLiteral("Insert into BOM ([Item],[Assembly],[Created],[Updated],[User],[Quantity]) values (%1,%2,%3,%3,%4,1)")
                           .arg(leadingInt(top.value(0, 0)) + 1)
                           .arg(a, now, user));
    } else if (t == QLatin1String("PART")) {
        db().queryText(QStringLiteral("Insert into PART ([Created],[Updated],[User],[Type],[Status]) values (%1,%1,%2,'Part','OK')").arg(now, user));
    } else if (t == QLatin1String("TASK")) {
        if (grid.panels.isEmpty())
            return false;
        const QString a = sqlText(grid.panels[0].assembly);
        const QueryRows top = db().select(QStringLiteral("Select max([Task #]) from TASK where [Assembly] = %1").arg(a));
        if (!top.ok)
            return false;
        db().queryText(QStringLiteral("Insert into TASK ([Task #],[Assembly],[Created],[Updated],[User]) values (%1,%2,%3,%3,%4)")
                           .arg(leadingInt(top.value(0, 0)) / 10 * 10 + 10)
                           .arg(a, now, user));
    } else {
        db().queryText(QStringLiteral("Insert into %1 ([Created],[Updated],[User]) values (%2,%2,%3)").arg(sqlName(t), now, user));
    }
    return db().failureCount() == failuresBefore;
}

bool deleteSelectedRecords(GridState& grid)
{
    grid.remark(1, 2);
    grid.repaint();
    const bool yes = messageBox(QStringLiteral("Delete Records?"), QStringLiteral("Delete"), MsgButtons::YesNoCancel) == MsgAnswer::Yes;
    bool deleted = false;
    bool assemblyGone = false;  // a sub-assembly's line or an assembly's own record
    Database::Scope scope;
    if (yes) {
        const bool bom = grid.table == QLatin1String("BOM");
        const bool part = grid.table == QLatin1String("PART");
        for (BomPanel& panel : grid.panels) {
            for (qsizetype r = 0; r < panel.rowIds.size() && r < panel.marks.size(); ++r) {
                if (panel.marks[r] == 0)
                    continue;
                const QString number = bom || part ? readColumn(grid.table, panel.rowIds[r], QStringLiteral("Part #")) : QString();
                const bool wasAssembly = !number.isEmpty() && isAssembly(number);
                const bool gone = db().exec(QStringLiteral("Delete from %1 where id = %2").arg(sqlName(grid.table), idText(panel.rowIds[r])));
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
    const MsgAnswer answer = messageBox(QStringLiteral("Delete Assembly?"), QStringLiteral("BOM Delete"), MsgButtons::YesNoCancel);
    bool deleted = false;
    if (answer == MsgAnswer::Yes) {
        Database::Scope scope;
        const QueryRows parts = db().select(QStringLiteral("Select [Part #] from BOM where lower([Assembly]) = lower(%1)").arg(sqlText(a)));
        if (parts.ok) {
            const bool linesGone = db().exec(QStringLiteral("Delete from BOM where lower([Assembly]) = lower(%1)").arg(sqlText(a)));
            if (linesGone) {
                for (const QStringList& r : parts.rows)
                    updateUsedOn(r.value(0));
                db().queryText(QStringLiteral("Delete from PART where lower([Part #]) = lower(%1)").arg(sqlText(a)));
            }
            // The bill and the record go together or not at all.
            deleted = linesGone && !db().lastFailed();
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
