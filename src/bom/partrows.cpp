#include "bom/partrows.h"

#include "bom/partkey.h"
#include "data/database.h"

#include <QSet>

namespace kestrum {

QHash<QString, QStringList> firstPartRows(const QStringList& parts, const QString& columns, bool* ok)
{
    constexpr qsizetype kChunk = 400;
    QHash<QString, QStringList> rows;
    *ok = true;
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& part : parts)
        if (!seen.contains(partKey(part))) {
            seen.insert(partKey(part));
            distinct << part;
        }
    for (qsizetype from = 0; from < distinct.size(); from += kChunk) {
        QStringList names;
        for (const QString& part : distinct.mid(from, kChunk))
            names << QStringLiteral("lower(%1)").arg(sqlText(part));
        const QueryRows r = db().select(QStringLiteral("Select [Part #],%1 from PART where lower([Part #]) in (%2) order by id")
                                            .arg(columns, names.join(QLatin1Char(','))));
        if (!r.ok) {
            *ok = false;
            return {};
        }
        for (const QStringList& row : r.rows) {
            const QString key = partKey(row.value(0));
            if (!rows.contains(key))
                rows.insert(key, row.mid(1));
        }
    }
    return rows;
}

} // namespace kestrum
