#include "bom/gridsummary.h"

#include "data/database.h"
#include "data/settings.h"

namespace kestrum {

namespace {

QString one(const QString& statement)
{
    const QueryRows r = db().select(statement);
    return r.ok && !r.isEmpty() ? r.value(0, 0) : QString();
}

QString money(double amount) { return currencyText(QString::number(amount, 'f', 2)); }

QString where(const QString& filter) { return filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter; }

} // namespace

PanelHeader panelHeader(const QString& table, const QString& assembly)
{
    PanelHeader h;
    if (table == QLatin1String("BOM") || table == QLatin1String("TASK")) {
        h.title = assembly;
        const QueryRows r = db().select(QStringLiteral("Select [Description],[Picture] from PART where lower([Part #]) = lower(%1) order by id limit 1")
                                            .arg(sqlText(assembly)));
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
    for (const auto& f : kFixed)
        if (table == QLatin1String(f.table)) {
            h.title = QString::fromLatin1(f.title);
            h.subtitle = QString::fromLatin1(f.subtitle);
        }
    return h;
}

QList<SummaryFigure> panelSummary(const QString& table, const QString& assembly, float labor, const QString& filter)
{
    Database::Scope scope;
    QList<SummaryFigure> out;
    if (table == QLatin1String("BOM")) {
        const double parts = one(QStringLiteral("Select [Part Cost] from PART where lower([Part #]) = lower(%1) order by id limit 1")
                                     .arg(sqlText(assembly)))
                                 .toDouble();
        out << SummaryFigure{QStringLiteral("Total Stock"), money(parts + labor)}
            << SummaryFigure{QStringLiteral("Parts"), money(parts)} << SummaryFigure{QStringLiteral("Labor"), money(labor)};
    } else if (table == QLatin1String("PART")) {
        out << SummaryFigure{QStringLiteral("Stock"),
                             money(one(QStringLiteral("Select total([Part Cost] * [Stock]) from PART") + where(filter)).toDouble())};
    } else if (table == QLatin1String("TASK")) {
        out << SummaryFigure{QStringLiteral("Labor"),
                             money(one(QStringLiteral("Select total([Total]) from TASK where lower([Assembly]) = lower(%1)").arg(sqlText(assembly)))
                                       .toDouble())};
    } else if (table == QLatin1String("ORD")) {
        for (const char* status : {"Created", "Processing", "Stocked"})
            out << SummaryFigure{QString::fromLatin1(status),
                                 one(QStringLiteral("Select count(*) from ORD where [Status] = %1").arg(sqlText(QString::fromLatin1(status)))),
                                 false};
    } else if (table == QLatin1String("PO")) {
        out << SummaryFigure{QStringLiteral("Active"),
                             one(QStringLiteral("Select count(*) from PO where [Status] in ('Created','Placed','Acknowledged','Shipped')"))};
    }
    return out;
}

qint64 vendorRowId(const QString& vendor)
{
    const QString id = one(QStringLiteral("Select id from VENDOR where lower([Vendor]) = lower(%1) order by id limit 1").arg(sqlText(vendor)));
    return id.isEmpty() ? -1 : id.toLongLong();
}

qint64 partRowId(const QString& partNumber)
{
    const QString id = one(QStringLiteral("Select id from PART where lower([Part #]) = lower(%1) order by id limit 1").arg(sqlText(partNumber)));
    return id.isEmpty() ? -1 : id.toLongLong();
}

} // namespace kestrum
