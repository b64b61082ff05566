#include "bom/partdialogs.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/whereused.h"
#include "data/database.h"
#include "platform/prompter.h"

#include <algorithm>

namespace kestrum {

namespace {

// Every column of a table but `id`, as the database has them (user columns included).
QStringList columnsWithoutId(const QString& table)
{
    const QueryRows info = db().select(QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(table)));
    QStringList out;
    if (!info.ok)
        return out;
    for (qsizetype r = 0; r < info.size(); ++r) {
        const QString name = info.value(r, QStringLiteral("name"));
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            out << name;
    }
    return out;
}

// Inserts copies of the rows of `table` where `where` holds, with some columns given new
// values; the copies get new ids. False when the columns could not be read or the insert failed.
bool copyRows(const QString& table, const QString& where, const QList<QPair<QString, QString>>& replaced)
{
    const QStringList columns = columnsWithoutId(table);
    if (columns.isEmpty())
        return false;
    QStringList names, values;
    for (const QString& c : columns) {
        names << sqlName(c);
        QString value = sqlName(c);
        for (const auto& [column, v] : replaced)
            if (c.compare(column, Qt::CaseInsensitive) == 0)
                value = sqlText(v);
        values << value;
    }
    return db().exec(QStringLiteral("Insert into %1 (%2) Select %3 from %1 where %4 order by id")
                       .arg(sqlName(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), where));
}

} // namespace

bool newAssemblyOk(const QString& number, const QString& description)
{
    // A name of blanks only shows as nothing in the tree and cannot be told apart.
    if (number.trimmed().isEmpty()) {
        messageBox(QStringLiteral("Assembly Name can not be blank"), QStringLiteral("New Assembly"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    Database::Scope scope;
    const QueryRows found = db().select(QStringLiteral("Select [Type] from PART where lower([Part #]) = lower(%1) order by id limit 1").arg(sqlText(number)));
    if (!found.ok)
        return false;
    if (!found.isEmpty()) {
        if (found.value(0, 0) == QLatin1String("Assembly"))
            messageBox(QStringLiteral("Error. Assembly already exists"), QStringLiteral("New Assembly"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    bool ok = db().exec(QStringLiteral("Insert into PART ([Part #],[Description],[Type]) values (%1,%2,'Assembly')").arg(sqlText(number), sqlText(description)));
    if (ok) {
        ok = db().exec(QStringLiteral("Insert into BOM ([Assembly],[Item],[Quantity]) values (%1,1,1)").arg(sqlText(number)));
    }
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
    Database::Scope scope;
    const QueryRows taken = db().select(QStringLiteral("Select id from PART where lower([Part #]) = lower(%1) order by id limit 1").arg(sqlText(newNumber)));
    if (!taken.ok)
        return false;
    if (!taken.isEmpty()) {
        messageBox(QStringLiteral("Part Number or Assembly already exists"), caption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // Straight from table to table: no scratch table can be left over, and a failure undoes it all.
    bool ok = true;
    if (isAssembly(source))
        ok = copyRows(QStringLiteral("BOM"), QStringLiteral("lower([Assembly]) = lower(%1)").arg(sqlText(source)),
                      {{QStringLiteral("Assembly"), newNumber}});
    ok = ok
        && copyRows(QStringLiteral("PART"), QStringLiteral("lower([Part #]) = lower(%1)").arg(sqlText(source)),
                    {{QStringLiteral("Part #"), newNumber}, {QStringLiteral("Status"), QStringLiteral("OK")}});
    if (!ok) {
        scope.rollback();
        return false;
    }
    // Stored where-used texts name the new bill too; the copy itself is used nowhere yet.
    for (const QStringList& r : db().select(QStringLiteral("Select distinct [Part #] from BOM where lower([Assembly]) = lower(%1)").arg(sqlText(newNumber))).rows)
        updateUsedOn(r.value(0));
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
        const qsizetype row = panel.marks.indexOf(1) >= 0 ? panel.marks.indexOf(1) : panel.marks.indexOf(2);
        if (row < 0 || row >= panel.rowIds.size())
            return;
        panel.marks[row] = 2;
        grid.repaint();
        const QueryRows r = db().select(QStringLiteral("Select [Part #] from PART where id = %1").arg(panel.rowIds[row]));
        if (r.ok && !r.isEmpty() && grid.hooks.copyPart)
            grid.hooks.copyPart(r.value(0, 0));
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
    std::sort(out.begin(), out.end());
    return out;
}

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

bool ApprovedParts::store(const QString& type, const QStringList& before)
{
    const QString typeSet = type.isEmpty() ? QString() : QStringLiteral(", [Type] = %1").arg(sqlText(type));
    if (db().exec(QStringLiteral("Update PART set [Approved Part #] = %1%2 where id = %3").arg(sqlText(text()), typeSet).arg(id_)))
        return true;
    rows_ = before;
    return false;
}

bool ApprovedParts::add(const QString& chosen)
{
    const QStringList before = rows_;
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
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (!selected.contains(int(i)))
            kept << rows_[i];
    rows_ = parseList(listText(kept));
    return store(rows_.isEmpty() ? QStringLiteral("Part") : QString(), before);
}

bool ApprovedParts::favorite(const QList<int>& selected)
{
    if (rows_.isEmpty())
        return false;
    int first = -1;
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
