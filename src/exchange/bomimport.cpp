#include "exchange/bomimport.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/partrows.h"
#include "bom/recordmodel.h"
#include "bom/whereused.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "exchange/bomrevision.h"
#include "exchange/columninference.h"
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
// The cells of the running import left out because the grid would refuse them, as said.
QStringList g_refusedCells;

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

// The bill line of a part on an assembly, first by id. One text for every row of an import, so
// that it is prepared once.
const QString& partLineStatement()
{
    static const QString statement = QStringLiteral("Select id,[Reference Designator],[Quantity] from BOM where ")
        + keyMatches(QStringLiteral("Assembly")) + QStringLiteral(" and ") + keyMatches(kPartNumber)
        + QStringLiteral(" order by id limit 1");
    return statement;
}

// The statements of one import; the first failure is remembered and ends the import.
struct Writer {
    bool failed = false;
    QString stamp;
    QString user;

    QueryRows read(QueryRows rows)
    {
        failed = failed || !rows.ok;
        return rows;
    }
    bool write(bool done)
    {
        failed = failed || !done;
        return done;
    }
    // The new record's id; -1 when it could not be added.
    qint64 insert(const QString& table, const Cells& cells)
    {
        const qint64 id = insertRecord(table, cells);
        failed = failed || id < 0;
        return id;
    }
};

bool startsWithNumber(const QString& text)
{
    return !text.isEmpty() && text.at(0).isDigit();
}

// The number a cell starts with, as a text ("4 pcs" gives "4"); empty when it starts with none.
QString startingNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    return number.match(text).captured(0).trimmed();
}

// The row's mapped cells for the table's columns of the same name.
Cells mappedCells(const ImportPreview& p, const QString& table, int row)
{
    Cells out;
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
                // A count is the number it starts with ("4 pcs", "4pcs"): the words after it
                // are no part of a numeric column on any engine.
                const QString value = counted ? startingNumberText(text) : text;
                // A number or date the grid would refuse is left out, the rest of the row kept.
                const QString problem = valueProblem(c.name, c.type, value);
                if (!problem.isEmpty()) {
                    if (!g_refusedCells.contains(problem))
                        g_refusedCells << problem;
                    break;
                }
                // An empty Assembly cell keeps the line on the imported bill instead of
                // leaving it on no bill at all.
                if (m == QLatin1String("Assembly") && text.trimmed().isEmpty())
                    break;
                // An empty description keeps the one the line was given (value and footprint,
                // or the part's own).
                if (m == QLatin1String("Description") && text.trimmed().isEmpty())
                    break;
                out.append({m, value});
                break;
            }
    }
    return out;
}

// The bill line of a part: its id and the two values a merge changes.
struct BillLine {
    qint64 id = 0;  // 0: none
    QString designators;
    QString quantity;
    bool notFitted = false;  // made by a row not fitted, and no fitted row since
    bool fittedSince = false;  // a fitted row joined it: its DNP comment goes
};

BillLine billLine(const QueryRows& rows)
{
    return {rows.value(0, 0).toLongLong(), rows.value(0, 1), rows.value(0, 2)};
}

// The rows of one import against the database. A vendor or part name met before is not looked
// up again, nor is a part's bill line, unless a column moves new lines to other assemblies.
class RowImporter {
public:
    // assembly: the bill the lines are written to; owner: the assembly they belong to, which an
    // update reads under a name of its own first.
    RowImporter(ImportPreview& p, const QString& assembly, const QString& owner)
        : p_(p), assembly_(assembly), owner_(owner),
          vendorCol_(mappedColumn(p, QStringLiteral("Vendor"))), makerCol_(mappedColumn(p, QStringLiteral("Manufacturer"))),
          refCol_(mappedColumn(p, QStringLiteral("Reference Designator"))),
          qtyCol_(mappedColumn(p, QStringLiteral("Quantity"))),
          descCol_(mappedColumn(p, QStringLiteral("Description"))),
          remember_(mappedColumn(p, QStringLiteral("Assembly")) < 0)
    {
        // One stamp for every record of the import: it is stored as one transaction.
        w.stamp = nowText();
        w.user = userName();
    }

    Writer w;
    int added = 0;
    int skipped = 0;
    int made = 0;
    int notFitted = 0;
    QStringList skippedRows;
    QStringList notes;
    QStringList usedOnPending;  // the parts given a line
    QStringList refused;        // parts left out: the assembly itself or one that contains it

    // Description and cost of every part the file names, read together before the rows.
    void readParts()
    {
        // Each part once: a large file names the same few parts in many rows.
        QStringList parts;
        QSet<QString> listed;
        for (int r = 0; r < p_.rowCount; ++r) {
            if (p_.isBlankRow(r))
                continue;
            const QString part = p_.partNumber(r);
            if (!part.isEmpty() && !listed.contains(partKey(part))) {
                listed.insert(partKey(part));
                parts << part;
            }
        }
        bool ok = false;
        firstRows_ = firstPartRows(parts, QStringLiteral("[Description],[Part Cost]"), &ok);
        w.failed = w.failed || !ok;
        partsRead_ = ok;
    }

    // The assembly record: a part of that name becomes the assembly, else a new record.
    void makeAssembly()
    {
        const qint64 existing = partId(assembly_);
        if (existing < 0)
            w.failed = true;
        else if (existing > 0)
            w.write(updatePart(assembly_, {{QStringLiteral("Type"), QStringLiteral("Assembly")}}));
        else
            w.insert(QStringLiteral("PART"), {{QStringLiteral("Type"), QStringLiteral("Assembly")},
                                              {kPartNumber, assembly_},
                                              {QStringLiteral("User"), w.user},
                                              {QStringLiteral("Created"), w.stamp},
                                              {QStringLiteral("Updated"), w.stamp},
                                              {QStringLiteral("Make/Buy"), QStringLiteral("Make")},
                                              {QStringLiteral("Status"), QStringLiteral("OK")}});
    }

    // The lines the assembly already has (left over from deleted assemblies), first by id per part.
    void loadLines()
    {
        if (!remember_)
            return;
        const QueryRows rows = w.read(rowsByKey(QStringLiteral("BOM"), QStringLiteral("Assembly"), assembly_,
                                                {QStringLiteral("id"), kPartNumber, QStringLiteral("Reference Designator"),
                                                 QStringLiteral("Quantity")},
                                                false));
        for (const QStringList& r : rows.rows)
            if (!lines_.contains(partKey(r.value(1))))
                lines_.insert(partKey(r.value(1)), {r.value(0).toLongLong(), r.value(2), r.value(3)});
    }

    // Merged designators and quantities are written once per line, after the last row.
    void writeMerges()
    {
        for (const QString& key : std::as_const(merged_)) {
            if (!writeLine(lines_[key]))
                return;
        }
        merged_.clear();
    }

    // False for a row that names no part, which is skipped.
    bool importRow(int r)
    {
        if (p_.isBlankRow(r)) {
            inRepeat_ = false;
            return false;  // blank lines and rule lines are no rows of the bill
        }
        if (inRepeat_) {
            skippedRows << QStringLiteral("row %1: its list was given before").arg(p_.headerRow + 2 + r);
            return false;
        }
        const RowIdentity id = p_.identity(r);
        const QString& part = id.partNumber;
        if (part.isEmpty()) {
            skippedRows << QStringLiteral("row %1: %2").arg(p_.headerRow + 2 + r).arg(p_.skipReason(r));
            ++skipped;
            return false;
        }
        // A bill never holds its own assembly or one that holds it: the line is left out and
        // named once the import is done.
        if (partKey(part) == partKey(owner_) || createsCycle(part, owner_)) {
            if (!refused.contains(part, Qt::CaseInsensitive))
                refused << part;
            return false;
        }
        // A list that gives the components twice (by reference, then by value) places each
        // designator once.
        const QStringList designators = refCol_ >= 0 ? designatorList(p_.cell(r, refCol_)) : QStringList();
        if (listedBefore(r, designators)) {
            // Without a header line a list given twice is skipped to its end: a value too
            // long for its column no longer shows which designator it names.
            inRepeat_ = p_.isHeaderless();
            skippedRows << QStringLiteral("row %1: its designators were listed before").arg(p_.headerRow + 2 + r);
            return false;
        }
        for (const QString& d : designators)
            placed_.insert(qHash(partKey(d)));
        if (p_.isHeaderless() && p_.valueColumn >= 0)
            seenValues_.insert(partKey(p_.cell(r, p_.valueColumn).trimmed()));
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
        if (id.alone) {
            addLine(id, description, cost, r);
            return true;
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
        if (line.id == 0) {
            addLine(id, description, cost, r);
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
        const QueryRows found = w.read(rowsByKey(QStringLiteral("VENDOR"), QStringLiteral("Vendor"), name, {QStringLiteral("Vendor")}));
        if (w.failed)
            return;
        if (found.isEmpty())
            w.insert(QStringLiteral("VENDOR"), {{QStringLiteral("Vendor"), name},
                                                {QStringLiteral("Website"), QStringLiteral("www.") + name + QStringLiteral(".com")},
                                                {QStringLiteral("Created"), w.stamp},
                                                {QStringLiteral("Updated"), w.stamp},
                                                {QStringLiteral("User"), w.user}});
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
        const QueryRows known = w.read(findPart(part, {QStringLiteral("Description"), QStringLiteral("Part Cost")}));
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
        return w.insert(QStringLiteral("PART"), {{kPartNumber, part},
                                                 {QStringLiteral("Type"), QStringLiteral("Part")},
                                                 {QStringLiteral("User"), w.user},
                                                 {QStringLiteral("Created"), w.stamp},
                                                 {QStringLiteral("Updated"), w.stamp},
                                                 {QStringLiteral("Status"), QStringLiteral("OK")}})
            > 0;
    }

    BillLine findLine(const QString& part)
    {
        if (remember_)
            return {};  // every line the assembly had is known since loadLines()
        return billLine(w.read(db().select(partLineStatement(), {assembly_, part})));
    }

    void addLine(const RowIdentity& id, QString description, const QString& cost, int r)
    {
        const QString& part = id.partNumber;
        const QString quantity = QString::number(id.notFitted ? 0 : rowQuantity(r));
        if (description.isEmpty() && (descCol_ < 0 || p_.cell(r, descCol_).trimmed().isEmpty()))
            description = p_.identityText(r);  // value and footprint, which no column holds
        Cells cells = {{QStringLiteral("Assembly"), assembly_},
                       {QStringLiteral("Item"), QString::number(added + 1)},
                       {kPartNumber, part},
                       {QStringLiteral("Quantity"), quantity},
                       {QStringLiteral("User"), w.user},
                       {QStringLiteral("Created"), w.stamp},
                       {QStringLiteral("Updated"), w.stamp},
                       {QStringLiteral("Part Cost"), cost},
                       {QStringLiteral("Description"), description}};
        if (id.notFitted)
            cells.append({QStringLiteral("Comments"), QStringLiteral("DNP")});
        const qint64 id_ = w.insert(QStringLiteral("BOM"), cells);
        QueryRows written;
        if (w.failed || !writeMappedColumns(p_, part, assembly_, r, remember_ ? &written : nullptr, id.alone ? id_ : 0)) {
            w.failed = true;
            return;
        }
        // The new line is the only one of the part on the bill: the write handed it back, or
        // no mapped bill cell changed it since it was added.
        BillLine line = written.size() == 1 ? billLine(written) : BillLine{id_, QString(), quantity};
        if (id.notFitted) {
            // A quantity cell of the file must not make the line bought.
            w.write(updateById(QStringLiteral("BOM"), id_, {{QStringLiteral("Quantity"), QStringLiteral("0")}}));
            line.quantity = QStringLiteral("0");
            line.notFitted = true;
            ++notFitted;
        }
        if (remember_ && !id.alone)
            lines_.insert(partKey(part), line);
        if (!id.madeFrom.isEmpty())
            ++made;
        noteQuantity(r, part);
        usedOnPending << part;  // written for all of them after the last row
        ++added;
    }

    // True when the row's designators were all given a line before; in a file without a header
    // line the list may come again with its columns in another order (by value first).
    bool listedBefore(int r, const QStringList& designators) const
    {
        auto placed = [this](const QStringList& list) {
            return !list.isEmpty()
                && std::all_of(list.begin(), list.end(), [this](const QString& d) { return placed_.contains(qHash(partKey(d))); });
        };
        if (placed(designators))
            return true;
        // The same list with designators and values swapped: its designator cell holds a value
        // met before, and another cell a designator placed before.
        if (!p_.isHeaderless() || !seenValues_.contains(partKey(p_.cell(r, refCol_).trimmed())))
            return false;
        for (int k = 0; k < p_.columnCount; ++k) {
            const QString text = p_.cell(r, k).trimmed();
            if (k != refCol_ && looksLikeDesignator(text) && placed({text}))
                return true;
        }
        return false;
    }

    // A quantity cell that disagrees with the count of designators is reported; it stands.
    void noteQuantity(int r, const QString& part)
    {
        const QString text = qtyCol_ >= 0 ? p_.cell(r, qtyCol_) : QString();
        const int designators = refCol_ >= 0 ? int(designatorList(p_.cell(r, refCol_)).size()) : 0;
        if (startsWithNumber(text) && designators > 0 && leadingInt(text) != designators)
            notes << QStringLiteral("row %1 (%2): quantity %3, %4 designators")
                         .arg(p_.headerRow + 2 + r).arg(part).arg(leadingInt(text)).arg(designators);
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
        // Designators not fitted join the line; they add nothing to what is bought.
        const bool rowNotFitted = p_.identity(r).notFitted;
        line.designators = (designatorList(line.designators) + designatorList(p_.cell(r, refCol_))).join(QLatin1Char(','));
        line.quantity = QString::number(leadingInt(line.quantity) + (rowNotFitted ? 0 : rowQuantity(r)));
        if (line.notFitted && !rowNotFitted) {
            line.notFitted = false;
            line.fittedSince = true;
            --notFitted;
        }
        return true;
    }

    bool writeLine(const BillLine& line)
    {
        Cells cells = {{QStringLiteral("Reference Designator"), line.designators}, {QStringLiteral("Quantity"), line.quantity}};
        if (line.fittedSince)
            cells.append({QStringLiteral("Comments"), QString()});
        return w.write(updateById(QStringLiteral("BOM"), line.id, cells));
    }

    ImportPreview& p_;
    QString assembly_;
    QString owner_;
    QHash<QString, QStringList> firstRows_;  // partKey -> description, cost as read before the rows
    QSet<QString> readBefore_;               // the parts whose first meeting used firstRows_
    bool partsRead_ = false;
    int vendorCol_, makerCol_, refCol_, qtyCol_, descCol_;
    QSet<size_t> placed_;  // designators given a line, by their hash (a large file holds many)
    QSet<QString> seenValues_;  // values of the rows given a line
    bool inRepeat_ = false;     // within a block of rows that lists the bill again
    bool remember_;
    QSet<QString> vendors_;
    QHash<QString, BillLine> lines_;
    QSet<QString> parts_;   // part numbers looked up or created
    QSet<QString> merged_;  // lines whose merged values are still to be written
};
} // namespace

bool importRunning() { return g_running; }

namespace {
// The lines of a revision are read under a name no assembly has, inside the update's
// transaction, and never stored under it.
QString revisionName(const QString& assembly) { return assembly + QStringLiteral("\u0001revision"); }

// Brings the assembly's bill to the lines read under the revision name: lines added move over,
// changed lines take the file's quantity and designators (their costs, vendors and notes stay),
// removed lines go. A revision that would remove most of the bill is asked about first.
bool applyRevision(const QString& assembly, const QString& revision, ImportOutcome& outcome, bool& cancelled,
                   QStringList& touchedParts)
{
    bool okBefore = false, okAfter = false;
    const QList<BillEntry> before = readBill(assembly, &okBefore);
    const QList<BillEntry> after = readBill(revision, &okAfter);
    if (!okBefore || !okAfter)
        return false;
    const BillDifference diff = compareBills(before, after);
    const int removed = diff.count(BillChange::Removed);
    if (!before.isEmpty() && removed * 2 > before.size()
        && messageBox(QStringLiteral("The file would remove %1 of the %2 lines of %3. Update anyway?")
                          .arg(removed)
                          .arg(before.size())
                          .arg(assembly),
                      QStringLiteral("Import"), MsgButtons::YesNo, MsgIcon::Warning)
            != MsgAnswer::Yes) {
        cancelled = true;
        return true;
    }
    // The assembly as it is spelled on its record, whatever case the name was typed in.
    const QueryRows record = findPart(assembly, {QStringLiteral("Part #")});
    if (!record.ok)
        return false;
    const QString name = record.isEmpty() ? assembly : record.value(0, 0);
    const QueryRows last = db().select(QStringLiteral("Select max([Item]) from BOM where ") + keyMatches(QStringLiteral("Assembly")),
                                       {assembly});
    if (!last.ok)
        return false;
    int item = last.value(0, 0).toInt();
    bool ok = true;
    for (const BillChange& c : diff.changes) {
        switch (c.kind) {
        case BillChange::Added:
            ok = ok && updateById(QStringLiteral("BOM"), c.after.id,
                                  {{QStringLiteral("Assembly"), name}, {QStringLiteral("Item"), QString::number(++item)}});
            break;
        case BillChange::Changed:
            ok = ok && updateById(QStringLiteral("BOM"), c.before.id,
                                  {{QStringLiteral("Quantity"), c.after.quantity},
                                   {QStringLiteral("Reference Designator"), c.after.designators}});
            break;
        case BillChange::Removed:
            ok = ok && deleteById(QStringLiteral("BOM"), c.before.id);
            touchedParts << c.partNumber;  // its where-used loses the assembly
            break;
        }
    }
    ok = ok && db().exec(QStringLiteral("Delete from BOM where ") + keyMatches(QStringLiteral("Assembly")), {revision});
    outcome.updated = true;
    outcome.changes = differenceLines(diff);
    outcome.changeSummary = differenceSummary(diff);
    return ok;
}
} // namespace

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
    QStringList words;
    static const QRegularExpression listMarks(QStringLiteral("[,;]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "C1 - C4" is one range: the blanks around its dash go first.
    static const QRegularExpression spacedDash(QStringLiteral("(\\w)\\s+-\\s+(\\w)"));
    QString joined = text;
    joined.replace(spacedDash, QStringLiteral("\\1-\\2"));
    for (const QString& piece : joined.split(listMarks, Qt::SkipEmptyParts)) {
        const QStringList pieceWords = piece.trimmed().split(blanks, Qt::SkipEmptyParts);
        bool allNumbered = pieceWords.size() > 1;
        for (const QString& w : pieceWords)
            allNumbered = allNumbered && std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); });
        if (allNumbered)
            words << pieceWords;
        else if (!pieceWords.isEmpty())
            words << pieceWords.join(QString());
    }
    static const QRegularExpression range(QStringLiteral("^([A-Za-z_]+)(\\d+)-([A-Za-z_]*)(\\d+)$"));
    static const QRegularExpression designator(QStringLiteral("^([A-Za-z_]+)\\d+$"));
    QStringList out;
    QString letters;  // of the last designator, for the bare numbers after it
    for (const QString& w : std::as_const(words)) {
        const QRegularExpressionMatch m = range.match(w);
        if (m.hasMatch() && (m.captured(3).isEmpty() || m.captured(3) == m.captured(1))) {
            bool okFirst = false, okLast = false;
            const qlonglong first = m.captured(2).toLongLong(&okFirst);
            const qlonglong last = m.captured(4).toLongLong(&okLast);
            if (okFirst && okLast && first <= last && last - first < kMaxDesignatorRange) {
                for (qlonglong n = first; n <= last; ++n)
                    out << m.captured(1) + QString::number(n);
                letters = m.captured(1);
                continue;
            }
        }
        if (!letters.isEmpty() && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); })) {
            out << letters + w;
            continue;
        }
        const QRegularExpressionMatch d = designator.match(w);
        letters = d.hasMatch() ? d.captured(1) : QString();
        out << w;
    }
    return out;
}

QString importResultText(const ImportOutcome& o)
{
    QString text = o.updated ? QStringLiteral("Assembly updated: ") + o.changeSummary
                             : importResultText(o.linesAdded, o.rowsSkipped);
    if (o.updated && o.rowsSkipped > 0)
        text += QStringLiteral("\n%1 rows without a part number were skipped").arg(o.rowsSkipped);
    if (o.linesMade > 0)
        text += QStringLiteral("\n%1 lines took their part number from other columns").arg(o.linesMade);
    if (o.linesNotFitted > 0)
        text += QStringLiteral("\n%1 lines are not fitted: quantity 0, comment DNP").arg(o.linesNotFitted);
    for (const QString& row : o.skippedRows)
        text += QStringLiteral("\nleft out ") + row;
    for (const QString& note : o.notes)
        text += QStringLiteral("\n") + note;
    for (const QString& change : o.changes)
        text += QStringLiteral("\n") + change;
    return text;
}

QString importResultText(int lines, int skipped)
{
    QString text = recordsAddedText(lines);
    if (skipped > 0)
        text += QStringLiteral("\n%1 rows without a part number were skipped").arg(skipped);
    return text;
}

bool writeMappedColumns(const ImportPreview& p, const QString& partNumber, const QString& assemblyName, int row,
                        QueryRows* written, qint64 lineId)
{
    bool ok = true;
    // The line was given its number and quantity when it was added; mapped cells replace them.
    const Cells bom = mappedCells(p, QStringLiteral("BOM"), row);
    if (!bom.isEmpty()) {
        QStringList set;
        SqlValues values;
        for (const auto& [column, value] : bom) {
            set << sqlName(column) + QStringLiteral(" = ?");
            values << value;
        }
        QString update = QStringLiteral("Update BOM set ") + set.join(QLatin1Char(',')) + QStringLiteral(" where ");
        if (lineId > 0) {
            values << lineId;
            update += QStringLiteral("id = ?");
        } else {
            values << partNumber << assemblyName;
            update += keyMatches(kPartNumber) + QStringLiteral(" and ") + keyMatches(QStringLiteral("Assembly"));
        }
        if (written) {
            // The line as stored comes back with the write: one statement less per line.
            *written = db().select(update + QStringLiteral(" returning id,[Reference Designator],[Quantity]"), values);
            ok = written->ok;
        } else {
            ok = db().exec(update, values);
        }
    }
    const Cells part = mappedCells(p, QStringLiteral("PART"), row);
    if (!part.isEmpty())
        ok = updatePart(partNumber, part) && ok;
    return ok;
}

ImportOutcome runImport(ImportPreview& p, const QString& typedName)
{
    // " MAIN-BOARD " beside MAIN-BOARD would be a second assembly that looks the same.
    const QString assemblyName = typedName.trimmed();
    ImportOutcome outcome;
    if (g_running)
        return outcome;
    RunningGuard running;
    g_refusedCells.clear();
    const QString caption = QStringLiteral("Import");
    if (assemblyName.trimmed().isEmpty()) {
        messageBox(QStringLiteral("Assembly Name can not be blank"), caption, MsgButtons::Ok, MsgIcon::Information);
        return outcome;
    }
    // An existing assembly is brought to the file as a new revision of its bill, when agreed.
    const bool update = isAssembly(assemblyName);
    if (update
        && messageBox(QStringLiteral("Assembly Name already exists. Update it from the file? Lines are added, removed or "
                                     "changed to match the file; what the file does not carry stays."),
                      caption, MsgButtons::YesNo, MsgIcon::Question)
            != MsgAnswer::Yes)
        return outcome;

    const QString problem = p.fileProblem();
    if (!problem.isEmpty()) {
        messageBox(problem + QStringLiteral(" Nothing was imported."), caption, MsgButtons::Ok, MsgIcon::Warning);
        return outcome;
    }

    progress().setRange(0, p.rowCount);
    progress().setPosition(0);
    mergeSameColumns(p);

    // One operation: an update is stored, and undone, as a whole.
    auto scope = std::make_unique<Database::Scope>(update ? QStringLiteral("Update assembly") : QStringLiteral("Import"));
    // An update reads the file into lines of their own first, then compares and moves them.
    const QString into = update ? revisionName(assemblyName) : assemblyName;
    RowImporter rows(p, into, assemblyName);
    if (!update)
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
    bool cancelled = false;
    if (!rows.w.failed && update) {
        const Database::FailureWatch watch;
        rows.w.failed = !applyRevision(assemblyName, into, outcome, cancelled, rows.usedOnPending) || watch.failed();
    }
    if (cancelled) {
        scope->rollback();
        return outcome;
    }
    if (!rows.w.failed) {
        const Database::FailureWatch watch;
        updateUsedOn(rows.usedOnPending);
        rows.w.failed = watch.failed();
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
    outcome.linesMade = rows.made;
    outcome.linesNotFitted = rows.notFitted;
    outcome.skippedRows = rows.skippedRows;
    outcome.notes = rows.notes;
    if (rows.added > 0 || update)
        outcome.resultName = assemblyName;
    if (!g_refusedCells.isEmpty())
        messageBoxUntranslated(translate("These cells were left out:") + QLatin1Char('\n') + g_refusedCells.join(QLatin1Char('\n')),
                               translate(caption), MsgButtons::Ok, MsgIcon::Warning);
    if (!rows.refused.isEmpty())
        messageBox(QStringLiteral("Error! Part # can not be a parent or the same as the assembly. These lines were not imported into %1: %2")
                       .arg(assemblyName, rows.refused.join(QStringLiteral(", "))),
                   caption, MsgButtons::Ok, MsgIcon::Warning);
    messageBoxUntranslated(importResultText(outcome), translate(caption), MsgButtons::Ok,
                           MsgIcon::Information);
    return outcome;
}

} // namespace kestrum
