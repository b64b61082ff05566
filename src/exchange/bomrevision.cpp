/*
 * Reads an assembly's bill, works out what turns one bill into another and puts the result into
 * text. The BillDifference that compareBills returns feeds both differenceLines and
 * differenceSummary. Comparing and printing share the same two normal forms, designatorSet and
 * quantityText, so a line counted as changed prints at least one difference.
 */
#include "exchange/bomrevision.h"

#include "bom/partkey.h"
#include "data/database.h"
#include "data/records.h"
#include "exchange/bomimport.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace kestrum {

namespace {
// Designators compare as a set: "C2, C1" and "C1,C2" name the same places.
QStringList designatorSet(const QString& text)
{
    // Ranges are expanded first, so "C1-C3" equals "C3,C2,C1"; sorting and dropping repeats then
    // lets plain list equality compare sets.
    QStringList list;
    for (const QString& d : designatorList(text))
        list << partKey(d);
    list.sort();
    list.removeDuplicates();
    return list;
}

// A blank quantity reads as 0. Otherwise the trimmed text is compared, not the number, so "2" and
// "2.0" differ.
QString quantityText(const QString& quantity) { return quantity.trimmed().isEmpty() ? QStringLiteral("0") : quantity.trimmed(); }
} // namespace

int BillDifference::count(BillChange::Kind kind) const
{
    return int(std::count_if(changes.begin(), changes.end(), [kind](const BillChange& c) { return c.kind == kind; }));
}

QList<BillEntry> readBill(const QString& assembly, bool* ok)
{
    const QueryRows rows = rowsByKey(QStringLiteral("BOM"), QStringLiteral("Assembly"), assembly,
                                     {QStringLiteral("id"), QStringLiteral("Part #"), QStringLiteral("Quantity"),
                                      QStringLiteral("Reference Designator")},
                                     false);
    // Through ok a caller can tell a failed read from a bill without lines; one that passes null
    // gives that up.
    if (ok)
        *ok = rows.ok;
    QList<BillEntry> out;
    for (const QStringList& r : rows.rows)
        out.append({r.value(0).toLongLong(), r.value(1), r.value(2), r.value(3)});
    return out;
}

BillDifference compareBills(const QList<BillEntry>& from, const QList<BillEntry>& to)
{
    BillDifference diff;
    QHash<QString, QList<int>> before;  // part key -> indexes into from, in order
    for (int i = 0; i < from.size(); ++i)
        before[partKey(from[i].partNumber)].append(i);
    QSet<int> matched;
    for (const BillEntry& now : to) {
        // A reference, so that removing a paired index below uses it up: an old line is paired at
        // most once, and a new line that finds no old one left counts as added.
        QList<int>& candidates = before[partKey(now.partNumber)];
        if (candidates.isEmpty()) {
            diff.changes.append({BillChange::Added, now.partNumber, {}, now});
            continue;
        }
        // Among several lines of the part, the one with the same designators first.
        auto same = std::find_if(candidates.begin(), candidates.end(), [&](int i) {
            return designatorSet(from[i].designators) == designatorSet(now.designators);
        });
        // Old lines "C1,C2" and "C5" against new lines "C5" and "C1,C2,C3": C5 finds its equal,
        // then "C1,C2,C3" takes the remaining line and counts as changed.
        const int i = same != candidates.end() ? *same : candidates.first();
        candidates.removeOne(i);
        matched.insert(i);
        const BillEntry& was = from[i];
        if (quantityText(was.quantity) == quantityText(now.quantity)
            && designatorSet(was.designators) == designatorSet(now.designators))
            ++diff.unchanged;
        else
            diff.changes.append({BillChange::Changed, was.partNumber, was, now});
    }
    // Walking from by index keeps the removed lines in bill order, after the added and changed
    // ones.
    for (int i = 0; i < from.size(); ++i)
        if (!matched.contains(i))
            diff.changes.append({BillChange::Removed, from[i].partNumber, from[i], {}});
    return diff;
}

QStringList differenceLines(const BillDifference& difference)
{
    QStringList out;
    for (const BillChange& c : difference.changes) {
        switch (c.kind) {
        case BillChange::Added:
            // This form of arg() fills all places in one pass, so a "%1" inside a part number
            // stays as it is.
            out << QStringLiteral("+ %1  qty %2  %3").arg(c.partNumber, quantityText(c.after.quantity), c.after.designators);
            break;
        case BillChange::Removed:
            out << QStringLiteral("- %1  qty %2  %3").arg(c.partNumber, quantityText(c.before.quantity), c.before.designators);
            break;
        case BillChange::Changed: {
            QString line = QStringLiteral("~ ") + c.partNumber;
            if (quantityText(c.before.quantity) != quantityText(c.after.quantity))
                line += QStringLiteral("  qty %1 -> %2").arg(quantityText(c.before.quantity), quantityText(c.after.quantity));
            if (designatorSet(c.before.designators) != designatorSet(c.after.designators))
                line += QStringLiteral("  designators %1 -> %2").arg(c.before.designators, c.after.designators);
            out << line;
            break;
        }
        }
        // Each kind has appended a line by now, so last() exists; trimming drops the blanks left
        // when there are no designators.
        out.last() = out.last().trimmed();
    }
    return out;
}

QString differenceSummary(const BillDifference& d)
{
    return QStringLiteral("%1 added, %2 removed, %3 changed, %4 unchanged")
        .arg(d.count(BillChange::Added))
        .arg(d.count(BillChange::Removed))
        .arg(d.count(BillChange::Changed))
        .arg(d.unchanged);
}

} // namespace kestrum
