/*
 * Builds the text of a panel's header and its summary figures from the database. The title and
 * subtitle come from a fixed table or, for bills and tasks, from the assembly's part record. The
 * figures are one-value queries, or a part cost combined with the labour the caller passes in, and
 * amounts go through one money formatter. The row lookups at the end turn a vendor or part number
 * into a row id.
 */
#include "bom/gridsummary.h"

#include "data/records.h"
#include "data/settings.h"

namespace kestrum {

namespace {

// First cell of the first row. A failed read and an empty result both give a null string, which a
// count shows as blank and an amount turns into 0.
QString one(const QString& statement, const SqlValues& values = {})
{
    const QueryRows r = db().select(statement, values);
    return r.ok && !r.isEmpty() ? r.value(0, 0) : QString();
}

// Rounds to two decimals before the currency is applied, so 12.5 is handed on as 12.50.
QString money(double amount) { return currencyText(QString::number(amount, 'f', 2)); }

// The id of a record found by its key; -1 when there is none or it could not be read.
qint64 foundId(qint64 id) { return id > 0 ? id : -1; }

} // namespace

PanelHeader panelHeader(const QString& table, const QString& assembly)
{
    PanelHeader h;
    if (table == QLatin1String("BOM") || table == QLatin1String("TASK")) {
        h.title = assembly;
        const QueryRows r = findPart(assembly, {QStringLiteral("Description"), QStringLiteral("Picture")});
        h.subtitle = r.value(0, 0);
        h.picture = r.value(0, 1);
        return h;
    }
    static const struct {
        const char* table;
        const char* title;
        const char* subtitle;
    } kFixed[] = {{"PART", "Part", "Part Information"},
                  {"ORD", "Order", "Order Material"},
                  {"VENDOR", "Vendor", "Vendor and Manufacturer Information"},
                  {"PO", "Purchase Order", "Purchase Order Information"},
                  {"CUSTOMER", "Customer", ""}};
    h.fixedTitle = true;
    h.title = table;
    // A table not listed here keeps its own name as title and an empty subtitle.
    for (const auto& f : kFixed)
        if (table == QLatin1String(f.table)) {
            h.title = QString::fromLatin1(f.title);
            h.subtitle = QString::fromLatin1(f.subtitle);
        }
    return h;
}

QList<SummaryFigure> panelSummary(const QString& table, const QString& assembly, float labor, const RowFilter& filter)
{
    Database::Scope scope;
    QList<SummaryFigure> out;
    if (table == QLatin1String("BOM")) {
        // A missing or non-numeric cost counts as 0. With a cost of 12.50 and labour of 3, the
        // total is 15.50.
        const double parts = findPart(assembly, {QStringLiteral("Part Cost")}).value(0, 0).toDouble();
        out << SummaryFigure{QStringLiteral("Total Stock"), money(parts + labor)}
            << SummaryFigure{QStringLiteral("Parts"), money(parts)} << SummaryFigure{QStringLiteral("Labor"), money(labor)};
    } else if (table == QLatin1String("PART")) {
        // The filter's text follows the table name directly, so it must bring its own leading
        // space and keyword. Its values are bound in the same order as its placeholders.
        out << SummaryFigure{QStringLiteral("Stock"),
                             money(one(QStringLiteral("Select total([Part Cost] * [Stock]) from PART") + filter.where(), filter.values).toDouble())};
    } else if (table == QLatin1String("TASK")) {
        // Labour is summed from the task rows here; the labor argument is used for bills alone.
        out << SummaryFigure{QStringLiteral("Labor"),
                             money(one(QStringLiteral("Select total([Total]) from TASK where ") + keyMatches(QStringLiteral("Assembly")), {assembly})
                                       .toDouble())};
    } else if (table == QLatin1String("ORD")) {
        // Counts cover the whole table, whatever the filter, and are drawn without an icon.
        for (const char* status : {"Created", "Processing", "Stocked"})
            out << SummaryFigure{QString::fromLatin1(status),
                                 one(QStringLiteral("Select count(*) from ORD where [Status] = ?"), {QString::fromLatin1(status)}),
                                 false};
    } else if (table == QLatin1String("PO")) {
        out << SummaryFigure{QStringLiteral("Active"),
                             one(QStringLiteral("Select count(*) from PO where [Status] in ('Created','Placed','Acknowledged','Shipped')"))};
    }
    return out;
}

qint64 vendorRowId(const QString& vendor) { return foundId(idByKey(QStringLiteral("VENDOR"), QStringLiteral("Vendor"), vendor)); }

qint64 partRowId(const QString& partNumber) { return foundId(partId(partNumber)); }

} // namespace kestrum
