#include "bom/whereused.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "data/database.h"

#include <QSet>

namespace kestrum {

QStringList parentAssemblies(const QString& partNumber)
{
    const QueryRows rows = db().select(QStringLiteral("Select distinct [Assembly] from BOM where lower([Part #]) = lower(%1)")
                                           .arg(sqlText(partNumber)));
    QStringList out;
    for (const QStringList& r : rows.rows)
        out << r.value(0);
    return out;
}

void updateUsedOn(const QString& partNumber)
{
    Database::Scope scope;
    const QStringList parents = parentAssemblies(partNumber);
    if (db().lastFailed())
        return;  // an unread list is no reason to write "Not Used"
    QString text;
    for (const QString& p : parents)
        text += p + QLatin1Char(';');
    if (text.isEmpty())
        text = QStringLiteral("Not Used");
    db().queryText(QStringLiteral("Update PART set [Used On] = %1 where lower([Part #]) = lower(%2)")
                       .arg(sqlText(text), sqlText(partNumber)));
}

bool createsCycle(const QString& partNumber, const QString& assemblyName)
{
    if (!isAssembly(partNumber))
        return false;
    const QString target = partKey(partNumber);
    if (target == partKey(assemblyName))
        return true;
    Database::Scope scope;
    QStringList work{assemblyName};
    QSet<QString> seen{partKey(assemblyName)};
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
