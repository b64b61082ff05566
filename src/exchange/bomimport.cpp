#include "exchange/bomimport.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/partrows.h"
#include "bom/whereused.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "exchange/importpreview.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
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
};

bool startsWithNumber(const QString& text)
{
    return !text.isEmpty() && text.at(0).isDigit();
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
                const QString text = p.cell(row, k);
                // A bill line always has its number and quantity: an empty or wordy cell
                // leaves the ones the line was given.
                const bool counted = m == QLatin1String("Quantity") || m == QLatin1String("Item");
                if (counted && !startsWithNumber(text))
                    break;
                // An empty Assembly cell keeps the line on the imported bill instead of
                // leaving it on no bill at all.
                if (m == QLatin1String("Assembly") && text.trimmed().isEmpty())
                    break;
                out << sqlName(m) + QStringLiteral(" = ") + sqlText(text);
                if (hasQuantity && m == QLatin1String("Quantity"))
                    *hasQuantity = true;
                break;
            }
    }
    return out;
}

// The bill line of a part: its id and the two values a merge changes.
struct BillLine {
    QString id;
    QString designators;
    QString quantity;
};

// The rows of one import against the database. A vendor or part name met before is not looked
// up again, nor is a part's bill line, unless a column moves new lines to other assemblies.
class RowImporter {
public:
    RowImporter(ImportPreview& p, const QString& assembly)
        : p_(p), assembly_(assembly),
          vendorCol_(mappedColumn(p, QStringLiteral("Vendor"))), makerCol_(mappedColumn(p, QStringLiteral("Manufacturer"))),
          refCol_(mappedColumn(p, QStringLiteral("Reference Designator"))),
          qtyCol_(mappedColumn(p, QStringLiteral("Quantity"))),
          remember_(mappedColumn(p, QStringLiteral("Assembly")) < 0)
    {
        // One stamp for every record of the import: it is stored as one transaction.
        w.stamp = nowText();
        w.user = userName();
    }

    Writer w;
    int added = 0;
    int skipped = 0;
    QStringList usedOnPending;  // the parts given a line

    // Description and cost of every part the file names, read together before the rows.
    void readParts()
    {
        QStringList parts;
        for (int r = 0; r < p_.rowCount; ++r)
            if (!p_.isBlankRow(r) && !p_.partNumber(r).isEmpty())
                parts << p_.partNumber(r);
        bool ok = false;
        firstRows_ = firstPartRows(parts, QStringLiteral("[Description],[Part Cost]"), &ok);
        w.failed = w.failed || !ok;
        partsRead_ = ok;
    }

    // The assembly record: a part of that name becomes the assembly, else a new record.
    void makeAssembly()
    {
        const QString where = caseless(kPartNumber, assembly_);
        if (w.value(QStringLiteral("Select count(id) from PART where %1").arg(where)).toInt() > 0)
            w.exec(QStringLiteral("Update PART set [Type] = 'Assembly' where %1").arg(where));
        else if (!w.failed)
            w.insert(QStringLiteral("PART"),
                     {QStringLiteral("Type"), kPartNumber, QStringLiteral("User"), QStringLiteral("Created"),
                      QStringLiteral("Updated"), QStringLiteral("Make/Buy"), QStringLiteral("Status")},
                     {QStringLiteral("Assembly"), assembly_, w.user, w.stamp, w.stamp, QStringLiteral("Make"),
                      QStringLiteral("OK")});
    }

    // The lines the assembly already has (left over from deleted assemblies), first by id per part.
    void loadLines()
    {
        if (!remember_)
            return;
        const QueryRows rows = w.rows(QStringLiteral("Select id,[Part #],[Reference Designator],[Quantity] from BOM where %1 order by id")
                                          .arg(caseless(QStringLiteral("Assembly"), assembly_)));
        for (const QStringList& r : rows.rows)
            if (!lines_.contains(partKey(r.value(1))))
                lines_.insert(partKey(r.value(1)), {r.value(0), r.value(2), r.value(3)});
    }

    // Merged designators and quantities are written once per line, after the last row.
    void writeMerges()
    {
        for (const QString& key : std::as_const(merged_)) {
            const BillLine& line = lines_[key];
            w.exec(QStringLiteral("Update BOM set [Reference Designator] = %1, [Quantity] = %2 where id = %3")
                       .arg(sqlText(line.designators), sqlText(line.quantity), sqlText(line.id)));
            if (w.failed)
                return;
        }
        merged_.clear();
    }

    // False for a row without a part number, which is skipped.
    bool importRow(int r)
    {
        if (p_.isBlankRow(r))
            return false;  // blank lines and rule lines are no rows of the bill
        const QString part = p_.partNumber(r);
        if (part.isEmpty()) {
            ++skipped;
            return false;
        }
        progress().setStatus(QStringLiteral("Adding Line %1  Part:%2").arg(r + 1).arg(part));
        if (vendorCol_ >= 0)
            ensureVendor(p_.cell(r, vendorCol_));
        if (makerCol_ >= 0)
            ensureVendor(p_.cell(r, makerCol_));
        const QString key = partKey(part);
        QString description, cost;
        if (!remember_ || !parts_.contains(key)) {
            if (!ensurePart(part, description, cost))
                return true;
            parts_.insert(key);
        }
        auto known = remember_ ? lines_.find(key) : lines_.end();
        if (known != lines_.end()) {
            if (mergeInto(*known, r))
                merged_.insert(key);
            return true;
        }
        BillLine line = findLine(part);
        if (w.failed)
            return true;
        if (line.id.isEmpty()) {
            addLine(part, description, cost, r);
            return true;
        }
        if (mergeInto(line, r))
            writeLine(line);
        return true;
    }

private:
    void ensureVendor(const QString& name)
    {
        if (name.size() < 2 || vendors_.contains(partKey(name)))
            return;  // too short to be a vendor's name, or met before
        const QueryRows found = w.rows(QStringLiteral("Select [Vendor] from VENDOR where %1 order by id limit 1")
                                           .arg(caseless(QStringLiteral("Vendor"), name)));
        if (w.failed)
            return;
        if (found.isEmpty())
            w.insert(QStringLiteral("VENDOR"),
                     {QStringLiteral("Vendor"), QStringLiteral("Website"), QStringLiteral("Created"),
                      QStringLiteral("Updated"), QStringLiteral("User")},
                     {name, QStringLiteral("www.") + name + QStringLiteral(".com"), w.stamp, w.stamp, w.user});
        vendors_.insert(partKey(name));
    }

    // Creates the part record when the number is new; else hands back its description and cost.
    bool ensurePart(const QString& part, QString& description, QString& cost)
    {
        if (partsRead_ && !readBefore_.contains(partKey(part))) {
            // The first meeting of a part: what was read before the rows still holds.
            readBefore_.insert(partKey(part));
            const auto found = firstRows_.constFind(partKey(part));
            if (found != firstRows_.constEnd()) {
                description = found->value(0);
                cost = found->value(1);
                return true;
            }
            return addPart(part);
        }
        const QueryRows known = w.rows(QStringLiteral("Select [Description],[Part Cost] from PART where %1 order by id limit 1")
                                           .arg(caseless(kPartNumber, part)));
        if (w.failed)
            return false;
        if (!known.isEmpty()) {
            description = known.value(0, 0);
            cost = known.value(0, 1);
            return true;
        }
        return addPart(part);
    }

    bool addPart(const QString& part)
    {
        w.insert(QStringLiteral("PART"),
                 {kPartNumber, QStringLiteral("Type"), QStringLiteral("User"), QStringLiteral("Created"),
                  QStringLiteral("Updated"), QStringLiteral("Status")},
                 {part, QStringLiteral("Part"), w.user, w.stamp, w.stamp, QStringLiteral("OK")});
        return !w.failed;
    }

    BillLine readLine(const QString& where)
    {
        const QueryRows rows = w.rows(
            QStringLiteral("Select id,[Reference Designator],[Quantity] from BOM where %1 order by id limit 1").arg(where));
        return {rows.value(0, 0), rows.value(0, 1), rows.value(0, 2)};
    }

    BillLine findLine(const QString& part)
    {
        if (remember_)
            return {};  // every line the assembly had is known since loadLines()
        return readLine(caseless(QStringLiteral("Assembly"), assembly_) + QStringLiteral(" and ") + caseless(kPartNumber, part));
    }

    void addLine(const QString& part, const QString& description, const QString& cost, int r)
    {
        w.insert(QStringLiteral("BOM"),
                 {QStringLiteral("Assembly"), QStringLiteral("Item"), kPartNumber, QStringLiteral("Quantity"),
                  QStringLiteral("User"), QStringLiteral("Created"), QStringLiteral("Updated"),
                  QStringLiteral("Part Cost"), QStringLiteral("Description")},
                 {assembly_, QString::number(added + 1), part, QString::number(rowQuantity(r)), w.user, w.stamp,
                  w.stamp, cost, description});
        QueryRows written;
        if (w.failed || !writeMappedColumns(p_, part, assembly_, r, remember_ ? &written : nullptr)) {
            w.failed = true;
            return;
        }
        if (remember_) {
            // The new line is the only one of the part on the bill: the write handed it back.
            const BillLine line = written.size() == 1
                ? BillLine{written.value(0, 0), written.value(0, 1), written.value(0, 2)}
                : readLine(QStringLiteral("id = last_insert_rowid()"));
            if (w.failed)
                return;
            lines_.insert(partKey(part), line);
        }
        usedOnPending << part;  // written for all of them after the last row
        ++added;
    }

    // The quantity a row brings: its quantity cell when one is mapped and holds a number,
    // else the number of its designators (1 when it has none).
    int rowQuantity(int r) const
    {
        const QString text = qtyCol_ >= 0 ? p_.cell(r, qtyCol_) : QString();
        if (startsWithNumber(text))
            return leadingInt(text);
        return refCol_ >= 0 ? qMax<int>(1, int(designatorList(p_.cell(r, refCol_)).size())) : 1;
    }

    // A further row of a part on the bill: its designators join the line's (with "," between
    // them) and its quantity (as a new line would count it) adds to the line's. False when no designator column is mapped:
    // then the row changes nothing.
    bool mergeInto(BillLine& line, int r)
    {
        if (refCol_ < 0)
            return false;
        line.designators = (designatorList(line.designators) + designatorList(p_.cell(r, refCol_))).join(QLatin1Char(','));
        line.quantity = QString::number(leadingInt(line.quantity) + rowQuantity(r));
        return true;
    }

    void writeLine(const BillLine& line)
    {
        w.exec(QStringLiteral("Update BOM set [Reference Designator] = %1, [Quantity] = %2 where id = %3")
                   .arg(sqlText(line.designators), sqlText(line.quantity), sqlText(line.id)));
    }

    ImportPreview& p_;
    QString assembly_;
    QHash<QString, QStringList> firstRows_;  // partKey -> description, cost as read before the rows
    QSet<QString> readBefore_;               // the parts whose first meeting used firstRows_
    bool partsRead_ = false;
    int vendorCol_, makerCol_, refCol_, qtyCol_;
    bool remember_;
    QSet<QString> vendors_;
    QHash<QString, BillLine> lines_;
    QSet<QString> parts_;   // part numbers looked up or created
    QSet<QString> merged_;  // lines whose merged values are still to be written
};
} // namespace

bool importRunning() { return g_running; }

QString recordsAddedText(int lines)
{
    return QStringLiteral("%1 records added").arg(lines, 3, 10, QLatin1Char('0'));
}

void mergeSameColumns(ImportPreview& p)
{
    QList<QPair<int, int>> joins;
    // Columns not used are left apart: their joining would change nothing but the value and
    // name columns that stand in for a missing part number.
    for (int a = 0; a < p.columnCount; ++a) {
        if (p.mapping[a].isEmpty() || p.mapping[a] == notUsedText())
            continue;
        for (int b = a + 1; b < p.columnCount; ++b) {
            if (p.mapping[b] != p.mapping[a])
                continue;
            joins.append({a, b});
            p.mapping[b].clear();
        }
    }
    // The rows are read from the file as the import goes: the joining happens there.
    p.prepareForImport(joins);
}

QStringList designatorList(const QString& text)
{
    QStringList out;
    static const QRegularExpression listMarks(QStringLiteral("[,;]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& piece : text.split(listMarks, Qt::SkipEmptyParts)) {
        const QStringList words = piece.trimmed().split(blanks, Qt::SkipEmptyParts);
        bool allNumbered = words.size() > 1;
        for (const QString& w : words)
            allNumbered = allNumbered && std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); });
        if (allNumbered)
            out << words;
        else if (!words.isEmpty())
            out << words.join(QString());
    }
    return out;
}

QString importResultText(int lines, int skipped)
{
    QString text = recordsAddedText(lines);
    if (skipped > 0)
        text += QStringLiteral("\n%1 rows without a part number were skipped").arg(skipped);
    return text;
}

bool writeMappedColumns(const ImportPreview& p, const QString& partNumber, const QString& assemblyName, int row,
                        QueryRows* written)
{
    bool ok = true;
    // The line was given its number and quantity when it was added; mapped cells replace them.
    const QStringList bom = assignments(p, QStringLiteral("BOM"), row, nullptr);
    if (!bom.isEmpty()) {
        const QString update = QStringLiteral("Update BOM set %1 where %2 and %3")
                                   .arg(bom.join(QLatin1Char(',')), caseless(kPartNumber, partNumber),
                                        caseless(QStringLiteral("Assembly"), assemblyName));
        if (written) {
            // The line as stored comes back with the write: one statement less per line.
            *written = db().select(update + QStringLiteral(" returning id,[Reference Designator],[Quantity]"));
            ok = written->ok;
        } else {
            ok = db().exec(update);
        }
    }
    const QStringList part = assignments(p, QStringLiteral("PART"), row, nullptr);
    if (!part.isEmpty()) {
        ok = db().exec(QStringLiteral("Update PART set %1 where %2")
                           .arg(part.join(QLatin1Char(',')), caseless(kPartNumber, partNumber))) && ok;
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
    if (assemblyName.trimmed().isEmpty()) {
        messageBox(QStringLiteral("Assembly Name can not be blank"), caption, MsgButtons::Ok, MsgIcon::Information);
        return outcome;
    }
    if (isAssembly(assemblyName)) {
        messageBox(QStringLiteral("Assembly Name already exists"), caption, MsgButtons::Ok, MsgIcon::Information);
        return outcome;
    }

    const QString problem = p.fileProblem();
    if (!problem.isEmpty()) {
        messageBox(problem + QStringLiteral(" Nothing was imported."), caption, MsgButtons::Ok, MsgIcon::Warning);
        return outcome;
    }

    progress().setRange(0, p.rowCount);
    progress().setPosition(0);
    mergeSameColumns(p);

    auto scope = std::make_unique<Database::Scope>(QStringLiteral("Import"));
    RowImporter rows(p, assemblyName);
    rows.makeAssembly();
    rows.loadLines();
    rows.readParts();
    for (int r = 0; r < p.rowCount && !rows.w.failed; ++r) {
        progress().pump();
        if (rows.importRow(r))
            progress().setPosition(rows.added);
    }
    if (!rows.w.failed)
        rows.writeMerges();
    if (!rows.w.failed) {
        updateUsedOn(rows.usedOnPending);
        rows.w.failed = db().lastFailed();
    }
    if (!rows.w.failed)
        p.saveDictionary();
    if (rows.w.failed) {
        scope->rollback();
        scope.reset();
        messageBox(QStringLiteral("The import was stopped by a database error; nothing was stored."), caption,
                   MsgButtons::Ok, MsgIcon::Warning);
        return outcome;
    }
    scope.reset();
    outcome.ran = true;
    outcome.linesAdded = rows.added;
    outcome.rowsSkipped = rows.skipped;
    if (rows.added > 0)
        outcome.resultName = assemblyName;
    messageBoxUntranslated(importResultText(rows.added, rows.skipped), translate(caption), MsgButtons::Ok,
                           MsgIcon::Information);
    return outcome;
}

} // namespace kestrum
