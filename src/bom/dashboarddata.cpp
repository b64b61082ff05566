/*
 * Gathers the costs of one assembly: its bill lines, joined in memory with the category and vendor
 * of their parts, and its tasks with their resources. Both functions turn the stored cost text
 * into numbers with leadingNumber.
 */
#include "bom/dashboarddata.h"

#include "data/records.h"
#include "data/settings.h"

#include <QHash>

namespace kestrum {

QList<CostedLine> costedBillLines(const QString& assembly)
{
    const QString bill = keyMatches(QStringLiteral("Assembly"));
    const QueryRows rows = db().select(QStringLiteral("Select id,[Part #],[Extended] from [BOM] where ") + bill + QStringLiteral(" order by id"),
                                       {assembly});
    // One statement fetches the parts of the whole bill, which avoids a query for each line.
    const QueryRows parts = db().select(QStringLiteral("Select id,[Part #],[Category],[Vendor] from [PART] where lower([Part #]) in "
                                                       "(Select lower([Part #]) from [BOM] where ")
                                            + bill + QStringLiteral(") order by id desc"),
                                        {assembly});
    // With ids 9 and 4 for the same number, 4 comes last and replaces 9. The pointers lead into
    // parts.rows, which must stay unchanged while the hash is in use.
    QHash<QString, const QStringList*> byNumber;  // descending ids: the first row wins
    for (const QStringList& p : parts.rows)
        byNumber.insert(p.value(1).toLower(), &p);
    QList<CostedLine> lines;
    lines.reserve(rows.size());
    for (const QStringList& row : rows.rows) {
        // A part without a PART row gives nullptr; its line is kept so its cost still counts.
        const QStringList* p = byNumber.value(row.value(1).toLower());
        lines << CostedLine{row.value(1), leadingNumber(row.value(2)), p ? p->value(2) : QString(), p ? p->value(3) : QString()};
    }
    return lines;
}

QList<ResourceCost> assemblyTaskCosts(const QString& assembly)
{
    const QueryRows tasks = rowsByKey(QStringLiteral("TASK"), QStringLiteral("Assembly"), assembly,
                                      {QStringLiteral("id"), QStringLiteral("Resource"), QStringLiteral("Total")}, false);
    QList<ResourceCost> costs;
    costs.reserve(tasks.size());
    for (const QStringList& task : tasks.rows)
        costs << ResourceCost{task.value(1), leadingNumber(task.value(2))};
    return costs;
}

} // namespace kestrum
