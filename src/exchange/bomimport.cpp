#include "exchange/bomimport.h"

#include "bom/assemblytree.h"
#include "bom/whereused.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "exchange/importpreview.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"

#include <memory>

namespace kestrum {

namespace {
bool g_running = false;

const QString kPartNumber = QStringLiteral("Part #");

class RunningGuard {
public:
    RunningGuard() { g_running = true; }
    ~RunningGuard() { g_running = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
};

// The first file column carrying that mapping; -1 when none.
int mappedColumn(const ImportPreview& p, const QString& name)
{
    for (int k = 0; k < p.columnCount && k < p.mapping.size(); ++k)
        if (p.mapping[k] == name)
            return k;
    return -1;
}

QString caseless(const QString& column, const QString& value)
{
    return QStringLiteral("lower(%1) = lower(%2)").arg(sqlName(column), sqlText(value));
}

// The statements of one import; the first failure is remembered and ends the import.
struct Writer {
    bool failed = false;
    QString stamp;
    QString user;

    QString value(const QString& statement)
    {
        const QString r = db().queryText(statement);
        failed = failed || db().lastFailed();
        return r;
    }
    QueryRows rows(const QString& statement)
    {
        QueryRows r = db().select(statement);
        failed = failed || !r.ok;
        return r;
    }
    void exec(const QString& statement) { value(statement); }

    void insert(const QString& table, const QStringList& columns, const QStringList& values)
    {
        QStringList names, texts;
        for (const QString& c : columns)
            names << sqlName(c);
        for (const QString& v : values)
            texts << sqlText(v);
        exec(QStringLiteral("Insert into %1 (%2) values (%3)")
                 .arg(sqlName(table), names.join(QLatin1Char(',')), texts.join(QLatin1Char(','))));
    }

    void ensureVendor(const QString& name)
    {
        if (name.size() < 2)
            return;  // too short to be a vendor's name
        const QueryRows found = rows(QStringLiteral("Select [Vendor] from VENDOR where %1 order by id limit 1")
                                         .arg(caseless(QStringLiteral("Vendor"), name)));
        if (failed || !found.isEmpty())
            return;
        insert(QStringLiteral("VENDOR"),
               {QStringLiteral("Vendor"), QStringLiteral("Website"), QStringLiteral("Created"),
                QStringLiteral("Updated"), QStringLiteral("User")},
               {name, QStringLiteral("www.") + name + QStringLiteral(".com"), stamp, stamp, user});
    }
};

void trimCells(ImportPreview& p)
{
    for (QStringList& row : p.cells)
        for (QString& c : row)
            c = c.trimmed();
}

// The assignments of the row's mapped cells to the table's columns of the same name.
QStringList assignments(const ImportPreview& p, const QString& table, int row, bool* hasQuantity)
{
    QStringList out;
    const TableDef* def = appData().table(table);
    if (!def)
        return out;
    for (int k = 0; k < p.columnCount && k < p.mapping.size(); ++k) {
        const QString& m = p.mapping[k];
        if (m.isEmpty() || m == kPartNumber || isProtectedColumn(m))
            continue;
        for (const ColumnDef& c : def->columns)
            if (c.name == m) {
                out << sqlName(m) + QStringLiteral(" = ") + sqlText(p.cell(row, k));
                if (hasQuantity && m == QLatin1String("Quantity"))
                    *hasQuantity = true;
                break;
            }
    }
    return out;
}
} // namespace

bool importRunning() { return g_running; }

QString recordsAddedText(int lines)
{
    return QStringLiteral("%1 records added").arg(lines, 3, 10, QLatin1Char('0'));
}

void mergeSameColumns(ImportPreview& p)
{
    for (int a = 0; a < p.columnCount; ++a) {
        if (p.mapping[a].isEmpty())
            continue;
        for (int b = a + 1; b < p.columnCount; ++b) {
            if (p.mapping[b] != p.mapping[a])
                continue;
            for (QStringList& row : p.cells)
                if (b < row.size() && a < row.size() && !row[b].isEmpty())
                    row[a] += QLatin1Char(';') + row[b];
            p.mapping[b].clear();
        }
    }
}

bool writeMappedColumns(const ImportPreview& p, const QString& partNumber, const QString& assemblyName, int row)
{
    bool ok = true;
    bool hasQuantity = false;
    QStringList bom = assignments(p, QStringLiteral("BOM"), row, &hasQuantity);
    if (!bom.isEmpty()) {
        if (!hasQuantity)
            bom << QStringLiteral("[Quantity] = '1'");
        db().queryText(QStringLiteral("Update BOM set %1 where %2 and %3")
                           .arg(bom.join(QLatin1Char(',')), caseless(kPartNumber, partNumber),
                                caseless(QStringLiteral("Assembly"), assemblyName)));
        ok = !db().lastFailed();
    }
    const QStringList part = assignments(p, QStringLiteral("PART"), row, nullptr);
    if (!part.isEmpty()) {
        db().queryText(QStringLiteral("Update PART set %1 where %2")
                           .arg(part.join(QLatin1Char(',')), caseless(kPartNumber, partNumber)));
        ok = ok && !db().lastFailed();
    }
    return ok;
}

ImportOutcome runImport(ImportPreview& p, const QString& assemblyName)
{
    ImportOutcome outcome;
    if (g_running)
        return outcome;
    RunningGuard running;
    const QString caption = QStringLiteral("Import");
    if (assemblyName.isEmpty()) {
        messageBox(QStringLiteral("Assembly Name can not be blank"), caption, MsgButtons::Ok, MsgIcon::Information);
        return outcome;
    }
    if (isAssembly(assemblyName)) {
        messageBox(QStringLiteral("Assembly Name already exists"), caption, MsgButtons::Ok, MsgIcon::Information);
        return outcome;
    }

    progress().setRange(0, p.rowCount);
    progress().setPosition(0);
    trimCells(p);
    mergeSameColumns(p);

    auto scope = std::make_unique<Database::Scope>();
    Writer w;
    w.stamp = nowText();
    w.user = userName();
    const QString asmWhere = caseless(kPartNumber, assemblyName);
    if (w.value(QStringLiteral("Select count(id) from PART where %1").arg(asmWhere)).toInt() > 0)
        w.exec(QStringLiteral("Update PART set [Type] = 'Assembly' where %1").arg(asmWhere));
    else if (!w.failed)
        w.insert(QStringLiteral("PART"),
                 {QStringLiteral("Type"), kPartNumber, QStringLiteral("User"), QStringLiteral("Created"),
                  QStringLiteral("Updated"), QStringLiteral("Make/Buy"), QStringLiteral("Status")},
                 {QStringLiteral("Assembly"), assemblyName, w.user, w.stamp, w.stamp, QStringLiteral("Make"),
                  QStringLiteral("OK")});

    const int partCol = mappedColumn(p, kPartNumber);
    const int vendorCol = mappedColumn(p, QStringLiteral("Vendor"));
    const int makerCol = mappedColumn(p, QStringLiteral("Manufacturer"));
    const int refCol = mappedColumn(p, QStringLiteral("Reference Designator"));
    int added = 0;
    for (int r = 0; r < p.rowCount && !w.failed; ++r) {
        progress().pump();
        const QString part = partCol >= 0 ? p.cell(r, partCol) : QString();
        if (part.isEmpty())
            continue;
        progress().setStatus(QStringLiteral("Adding Line %1  Part:%2").arg(r + 1).arg(part));
        w.stamp = nowText();
        if (vendorCol >= 0)
            w.ensureVendor(p.cell(r, vendorCol));
        if (makerCol >= 0)
            w.ensureVendor(p.cell(r, makerCol));

        const QString partWhere = caseless(kPartNumber, part);
        QString description, cost;
        const QueryRows known = w.rows(
            QStringLiteral("Select [Description],[Part Cost] from PART where %1 order by id limit 1").arg(partWhere));
        if (w.failed)
            break;
        if (known.isEmpty())
            w.insert(QStringLiteral("PART"),
                     {kPartNumber, QStringLiteral("Type"), QStringLiteral("User"), QStringLiteral("Created"),
                      QStringLiteral("Updated"), QStringLiteral("Status")},
                     {part, QStringLiteral("Part"), w.user, w.stamp, w.stamp, QStringLiteral("OK")});
        else {
            description = known.value(0, 0);
            cost = known.value(0, 1);
        }

        const QString line = w.value(QStringLiteral("Select id from BOM where %1 and %2 order by id limit 1")
                                         .arg(caseless(QStringLiteral("Assembly"), assemblyName), partWhere));
        if (w.failed)
            break;
        if (line.isEmpty()) {
            w.insert(QStringLiteral("BOM"),
                     {QStringLiteral("Assembly"), QStringLiteral("Item"), kPartNumber, QStringLiteral("User"),
                      QStringLiteral("Created"), QStringLiteral("Updated"), QStringLiteral("Part Cost"),
                      QStringLiteral("Description")},
                     {assemblyName, QStringLiteral("1"), part, w.user, w.stamp, w.stamp, cost, description});
            if (!w.failed && !writeMappedColumns(p, part, assemblyName, r))
                w.failed = true;
            if (w.failed)
                break;
            updateUsedOn(part);
            if ((w.failed = db().lastFailed()))
                break;
            ++added;
        } else if (refCol >= 0) {
            const QueryRows cur = w.rows(
                QStringLiteral("Select [Reference Designator],[Quantity] from BOM where id = %1").arg(sqlText(line)));
            if (w.failed)
                break;
            QString designators = cur.value(0, 0) + QLatin1Char(',') + p.cell(r, refCol);
            designators.remove(QLatin1Char(' '));
            const int quantity = leadingInt(cur.value(0, 1)) + 1;
            w.exec(QStringLiteral("Update BOM set [Reference Designator] = %1, [Quantity] = %2 where id = %3")
                       .arg(sqlText(designators), sqlText(QString::number(quantity)), sqlText(line)));
        }
        progress().setPosition(added);
    }

    if (!w.failed)
        p.saveDictionary();
    if (w.failed) {
        scope->rollback();
        scope.reset();
        messageBox(QStringLiteral("The import was stopped by a database error; nothing was stored."), caption,
                   MsgButtons::Ok, MsgIcon::Warning);
        return outcome;
    }
    scope.reset();
    outcome.ran = true;
    outcome.linesAdded = added;
    if (added > 0)
        outcome.resultName = assemblyName;
    messageBoxUntranslated(recordsAddedText(added), translate(caption), MsgButtons::Ok, MsgIcon::Information);
    return outcome;
}

} // namespace kestrum
