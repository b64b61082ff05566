/*
 * Follows the bill lines from a part to the assemblies that use it, or from an assembly to its
 * parts. The upward direction feeds both the stored Used On text and the search for cycles. Names
 * are matched in memory by partKey, so different spellings with one key count as the same part.
 */
#include "bom/whereused.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "data/records.h"

#include <QHash>
#include <QSet>

namespace kestrum {

namespace {

// The distinct values of one column of the bill lines whose key column holds the key.
QStringList distinctOnBills(const QString& column, const QString& keyColumn, const QString& key, bool* ok)
{
    const QueryRows rows =
        db().select(QStringLiteral("Select distinct ") + sqlName(column) + QStringLiteral(" from BOM where ") + keyMatches(keyColumn), {key});
    // Tells a failed read from a part that is on no bill; both give an empty list.
    if (ok)
        *ok = rows.ok;
    QStringList out;
    for (const QStringList& r : rows.rows)
        out << r.value(0);
    return out;
}

} // namespace

QStringList parentAssemblies(const QString& partNumber, bool* ok)
{
    return distinctOnBills(QStringLiteral("Assembly"), QStringLiteral("Part #"), partNumber, ok);
}

QStringList billParts(const QString& assembly, bool* ok)
{
    return distinctOnBills(QStringLiteral("Part #"), QStringLiteral("Assembly"), assembly, ok);
}

void updateUsedOn(const QString& partNumber)
{
    Database::Scope scope;
    bool read = false;
    const QStringList parents = parentAssemblies(partNumber, &read);
    if (!read)
        return;  // an unread list is no reason to write "Not Used"
    QString text;
    // Parents A1 and B2 give "A1;B2;", with a separator after the last name too.
    for (const QString& p : parents)
        text += p + QLatin1Char(';');
    if (text.isEmpty())
        text = QStringLiteral("Not Used");
    (void)updatePart(partNumber, {{QStringLiteral("Used On"), text}});
}

void updateUsedOn(const QStringList& partNumbers)
{
    // Limits the names bound to one statement: 900 parts are read in chunks of 400, 400 and 100.
    constexpr qsizetype kChunk = 400;
    Database::Scope scope;
    QStringList parts;  // one spelling per part
    QSet<QString> seen;
    for (const QString& p : partNumbers)
        if (!seen.contains(partKey(p))) {
            seen.insert(partKey(p));
            parts << p;
        }
    const QString partNumber = QStringLiteral("Part #");
    QHash<QString, QStringList> parents;  // partKey -> assemblies
    for (qsizetype from = 0; from < parts.size(); from += kChunk) {
        const QStringList chunk = parts.mid(from, kChunk);
        const QueryRows rows = db().select(QStringLiteral("Select [Part #],[Assembly] from BOM where ") + keyIn(partNumber, chunk.size())
                                               + QStringLiteral(" order by id"),
                                           keyValues(chunk));
        if (!rows.ok)
            return;  // an unread list is no reason to write "Not Used"
        for (const QStringList& r : rows.rows) {
            // Grouped by key because a bill line may spell the part differently from the caller;
            // the assembly names themselves are compared exactly.
            QStringList& list = parents[partKey(r.value(0))];
            if (!list.contains(r.value(1)))
                list << r.value(1);
        }
    }
    // Parts with the same text are written together.
    QHash<QString, QStringList> partsOfText;
    // Keeps the texts in the order they first came up, which the hash would not.
    QStringList texts;
    for (const QString& p : parts) {
        QString text;
        for (const QString& a : parents.value(partKey(p)))
            text += a + QLatin1Char(';');
        if (text.isEmpty())
            text = QStringLiteral("Not Used");
        if (!partsOfText.contains(text))
            texts << text;
        partsOfText[text] << p;
    }
    for (const QString& text : texts) {
        const QStringList& group = partsOfText[text];
        for (qsizetype from = 0; from < group.size(); from += kChunk) {
            const QStringList chunk = group.mid(from, kChunk);
            // The text is bound first because its placeholder stands before those of the names.
            if (!db().exec(QStringLiteral("Update PART set [Used On] = ? where ") + keyIn(partNumber, chunk.size()),
                           SqlValues{text} << keyValues(chunk)))
                return;
        }
    }
}

bool createsCycle(const QString& partNumber, const QString& assemblyName)
{
    // A part that is no assembly has no bill of its own, so it cannot close a loop.
    if (!isAssembly(partNumber))
        return false;
    const QString target = partKey(partNumber);
    if (target == partKey(assemblyName))
        return true;
    Database::Scope scope;
    // Climbs from the assembly through its parents, looking for the part. If A holds B and B holds
    // C, putting A on C's bill meets B, then A, and returns true.
    QStringList work{assemblyName};
    QSet<QString> seen{partKey(assemblyName)};
    // Goes by index because the list grows inside the loop; `seen` lets the climb end even where
    // stored bills already contain each other.
    for (qsizetype next = 0; next < work.size(); ++next) {
        for (const QString& parent : parentAssemblies(work[next])) {
            const QString key = partKey(parent);
            if (key == target)
                return true;
            if (!seen.contains(key)) {
                seen.insert(key);
                work << parent;
            }
        }
    }
    return false;
}

} // namespace kestrum
