/*
 * Reads chosen columns for many parts in batches and returns them by case-blind key. The overload
 * taking bracketed text only splits it into names and calls the other.
 */
#include "bom/partrows.h"

#include "bom/partkey.h"
#include "data/records.h"

#include <QSet>

namespace kestrum {

QHash<QString, QStringList> firstPartRows(const QStringList& parts, const QStringList& columns, bool* ok)
{
    // Bounds the placeholders in one statement: 1000 distinct parts are read as 400, 400 and 200.
    constexpr qsizetype kChunk = 400;
    const QString partNumber = QStringLiteral("Part #");
    QHash<QString, QStringList> rows;
    // The part number goes in front to serve as the key; mid(1) below cuts it off again.
    const QString list = selectList(QStringLiteral("PART"), QStringList{partNumber} + columns);
    *ok = !list.isEmpty();
    if (!*ok)
        return {};
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& part : parts)
        if (!seen.contains(partKey(part))) {
            seen.insert(partKey(part));
            distinct << part;
        }
    for (qsizetype from = 0; from < distinct.size(); from += kChunk) {
        const QStringList chunk = distinct.mid(from, kChunk);
        const QueryRows r = db().select(QStringLiteral("Select ") + list + QStringLiteral(" from PART where ") + keyIn(partNumber, chunk.size())
                                            + QStringLiteral(" order by id"),
                                        keyValues(chunk));
        if (!r.ok) {
            *ok = false;
            // Rows from earlier batches are dropped too, so a caller never gets a partial result.
            return {};
        }
        // Rows arrive by ascending id, so the first one stored for a key is the one to keep.
        for (const QStringList& row : r.rows) {
            const QString key = partKey(row.value(0));
            if (!rows.contains(key))
                rows.insert(key, row.mid(1));
        }
    }
    return rows;
}

QHash<QString, QStringList> firstPartRows(const QStringList& parts, const QString& columns, bool* ok)
{
    QStringList names;
    for (const QString& written : columns.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString name = written.trimmed();
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        names << name;
    }
    return firstPartRows(parts, names, ok);
}

} // namespace kestrum
