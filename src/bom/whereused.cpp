#include "bom/whereused.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "data/database.h"

#include <QHash>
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

void updateUsedOn(const QStringList& partNumbers)
{
    constexpr qsizetype kChunk = 400;
    Database::Scope scope;
    QStringList parts;  // one spelling per part
    QSet<QString> seen;
    for (const QString& p : partNumbers)
        if (!seen.contains(partKey(p))) {
            seen.insert(partKey(p));
            parts << p;
        }
    auto inList = [](const QStringList& names) {
        QStringList lowered;
        for (const QString& n : names)
            lowered << QStringLiteral("lower(%1)").arg(sqlText(n));
        return QStringLiteral("lower([Part #]) in (%1)").arg(lowered.join(QLatin1Char(',')));
    };
    QHash<QString, QStringList> parents;  // partKey -> assemblies
    for (qsizetype from = 0; from < parts.size(); from += kChunk) {
        const QueryRows rows = db().select(
            QStringLiteral("Select [Part #],[Assembly] from BOM where %1 order by id").arg(inList(parts.mid(from, kChunk))));
        if (!rows.ok)
            return;  // an unread list is no reason to write "Not Used"
        for (const QStringList& r : rows.rows) {
            QStringList& list = parents[partKey(r.value(0))];
            if (!list.contains(r.value(1)))
                list << r.value(1);
        }
    }
    // Parts with the same text are written together.
    QHash<QString, QStringList> partsOfText;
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
            db().queryText(QStringLiteral("Update PART set [Used On] = %1 where %2").arg(sqlText(text), inList(group.mid(from, kChunk))));
            if (db().lastFailed())
                return;
        }
    }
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
