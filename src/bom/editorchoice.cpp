/*
 * Decides which editor a grid cell gets from its table and column, and supplies the entries for
 * the list editors. chooseCellEditor only describes the choice, as a kind with a statement or
 * fixed values. No list is read until typingListItems runs that statement and merges in the extra
 * values. fixedListIndex finds the entry of a fixed list that goes with a given text.
 */
#include "bom/editorchoice.h"

#include "data/database.h"

#include <algorithm>

namespace kestrum {

namespace {

// Skipping empty parts drops the piece after the closing semicolon, so "Make;Buy;" gives two
// items.
QStringList split(const char* items) { return QString::fromLatin1(items).split(QLatin1Char(';'), Qt::SkipEmptyParts); }

EditorChoice typing(const QString& statement, const char* extras = "")
{
    EditorChoice c;
    c.kind = EditorKind::TypingList;
    c.listStatement = statement;
    // Extras are separated by commas, unlike the semicolons of the fixed lists; the default empty
    // text gives no extras.
    c.extraValues = QString::fromLatin1(extras).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return c;
}

EditorChoice fixed(const QStringList& items)
{
    EditorChoice c;
    c.kind = EditorKind::FixedList;
    c.fixedValues = items;
    return c;
}

QString distinctOf(const QString& column, const QString& table)
{
    return QStringLiteral("Select distinct ") + sqlName(column) + QStringLiteral(" from ") + sqlName(table);
}

} // namespace

// Table names are compared exactly. An empty result means the table has no status list, and
// chooseCellEditor then leaves its Status column without a fixed list.
QStringList statusValues(const QString& table)
{
    if (table == QLatin1String("ORD"))
        return split("Created;Processing;Stocked;Shipped;Canceled;");
    if (table == QLatin1String("PO"))
        return split("Created;Placed;Acknowledged;Shipped;Received;Inspected;Stocked;Rejected;Returned;Canceled;");
    if (table == QLatin1String("CUSTOMER"))
        return split("Quote;Placed;Shipped;Returned;Canceled;");
    if (table == QLatin1String("POITEMS"))
        return split("Received;Inspected;Returned;Rejected;Stocked;");
    if (table == QLatin1String("PART"))
        return split("OK;Hold;Archive;");
    return {};
}

EditorChoice chooseCellEditor(const QString& table, const QString& column)
{
    // Rules in order; a later match replaces an earlier one.
    EditorChoice c;
    const auto is = [&](const char* name) { return column == QLatin1String(name); };
    // Only parts with a sales price are offered to customers, in id order; typingListItems later
    // sorts them by text.
    if (is("Part #") && table == QLatin1String("CUSTOMER"))
        c = typing(QStringLiteral("Select [Part #] from PART where ifnull([Sales Price],'') <> '' order by id"));
    if (is("Part #") && table == QLatin1String("BOM"))
        c = typing(distinctOf(QStringLiteral("Part #"), QStringLiteral("PART")));
    if ((is("Vendor") || is("Manufacturer")) && (table == QLatin1String("BOM") || table == QLatin1String("PO")))
        c = typing(distinctOf(QStringLiteral("Vendor"), QStringLiteral("VENDOR")));
    if (is("Resource"))
        c = typing(distinctOf(QStringLiteral("Resource"), QStringLiteral("TASK")));
    if (is("Customer"))
        c = typing(distinctOf(QStringLiteral("Customer"), QStringLiteral("CUSTOMER")));
    // The choices come from the values already present in the edited table's own column, and the
    // extras make the usual ones available even when the table is empty.
    if (is("Method"))
        c = typing(distinctOf(column, table), "Internet,Mail,Phone,Fax");
    if (is("Shipper"))
        c = typing(distinctOf(column, table));
    if (is("Currency"))
        c = typing(distinctOf(column, table), "USD,EUR,GBP,CAD,AUD,CNY,JPY");
    if (is("Shipping Method"))
        c = typing(distinctOf(column, table), "UPS,FedEx,Post,Common Carrier");
    if (is("Due Date") || is("Need-By") || is("Ship Date") || is("Promise Date"))
        c = EditorChoice{EditorKind::Date, {}, {}, {}};
    if (is("Status") && !statusValues(table).isEmpty())
        c = fixed(statusValues(table));
    if (is("Make/Buy"))
        c = fixed(split("Make;Buy;"));
    if (is("Type") && table == QLatin1String("VENDOR"))
        c = fixed(split("Distributor;Manufacturer;"));
    // A column that matched no rule gets the default EditorChoice.
    return c;
}

QStringList typingListItems(const EditorChoice& choice)
{
    QStringList items;
    if (!choice.listStatement.isEmpty()) {
        const QueryRows rows = db().select(choice.listStatement);
        // Duplicates are compared with case, so "Mail" and "mail" would both stay.
        for (const QStringList& r : rows.rows)
            if (!r.value(0).isEmpty() && !items.contains(r.value(0)))
                items << r.value(0);
    }
    for (const QString& extra : choice.extraValues) {
        // An extra is left out when an entry already begins with it, ignoring case: "UPS Ground"
        // in the data keeps "UPS" from being added.
        const bool begun = std::any_of(items.cbegin(), items.cend(),
                                       [&](const QString& i) { return i.startsWith(extra, Qt::CaseInsensitive); });
        if (!begun)
            items << extra;
    }
    // The sort ignores case, and being stable it keeps entries that differ only in case in the
    // order they were read.
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return items;
}

int fixedListIndex(const QStringList& items, const QString& text)
{
    // The first item beginning with the text wins: among the ORD statuses "S" gives 2 (Stocked)
    // and "sh" gives 3 (Shipped). An empty text matches the first item.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].startsWith(text, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

} // namespace kestrum
