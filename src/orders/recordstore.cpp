#include "orders/recordstore.h"

#include "bom/rollup.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "orders/ordertext.h"
#include "platform/prompter.h"

#include <algorithm>

namespace kestrum {

namespace {
QString columnsOf(LineKind kind)
{
    switch (kind) {
    case LineKind::OrderLines:
    case LineKind::CustomerLines:
        return kOrderLineColumns;
    case LineKind::BuildPurchases:
        return kBuildOrderPurchaseColumns;
    case LineKind::WorkOrders:
        return kWorkOrderColumns;
    }
    return {};
}

QString names(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << sqlName(c);
    return out.join(QLatin1Char(','));
}

bool saveLines(const EditorLines& lines)
{
    const LineConfig& c = lines.config;
    if (!c.saved || c.readOnly || !lines.loaded)
        return true;
    if (!db().exec(QStringLiteral("Delete from %1 where %2 = %3").arg(sqlName(c.table), sqlName(c.keyColumn), sqlText(c.key))))
        return false;
    const QString prefix = QStringLiteral("Insert into %1 (%2) values (").arg(sqlName(c.table), names(c.fixedColumns + c.columns()));
    QStringList fixed;
    for (const QString& v : c.fixedValues)
        fixed << sqlText(v);
    const int n = int(c.columns().size());
    for (const QStringList& row : lines.grid.rows) {
        QStringList values = fixed;
        for (int i = 0; i < n; ++i)
            values << sqlText(row.value(i));
        db().queryText(prefix + values.join(QLatin1Char(',')) + QLatin1Char(')'));
        if (db().lastFailed())
            return false;
    }
    return true;
}

bool isTable(const RecordForm& form, const char* name) { return form.table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
} // namespace

QStringList LineConfig::columns() const { return columnsOf(kind).split(QLatin1Char(',')); }

LineConfig lineConfig(LineKind kind, const QString& number, const QString& orderNumber)
{
    LineConfig c;
    c.kind = kind;
    c.key = number;
    switch (kind) {
    case LineKind::OrderLines:
    case LineKind::CustomerLines:
        c.table = QStringLiteral("POITEMS");
        c.keyColumn = QStringLiteral("PO #");
        c.orderBy = QStringLiteral("Item");
        c.fixedColumns = QStringList{QStringLiteral("Order #"), QStringLiteral("PO #")};
        c.fixedValues = QStringList{kind == LineKind::OrderLines ? orderNumber : QString(), number};
        break;
    case LineKind::BuildPurchases:
        c.table = QStringLiteral("POITEMS");
        c.keyColumn = QStringLiteral("Order #");
        c.orderBy = QStringLiteral("PO #");
        c.readOnly = true;
        c.saved = false;
        break;
    case LineKind::WorkOrders:
        c.table = QStringLiteral("WORKORDER");
        c.keyColumn = QStringLiteral("Order #");
        c.fixedColumns = QStringList{QStringLiteral("Order #")};
        c.fixedValues = QStringList{number};
        break;
    }
    return c;
}

bool loadLines(const LineConfig& config, LineGrid& grid)
{
    grid.columns = config.columns();
    grid.table = config.table;
    grid.rows.clear();
    grid.ids.clear();
    // Ties (and an unordered grid) by id, so the same lines always come in the same order.
    const QString order = config.orderBy.isEmpty() ? QStringLiteral("id")
                                                   : QStringLiteral("%1, id").arg(sqlName(config.orderBy));
    const QueryRows rows = db().select(QStringLiteral("Select id,%1 from %2 where %3 = %4 order by %5")
                                           .arg(names(grid.columns), sqlName(config.table), sqlName(config.keyColumn),
                                                sqlText(config.key), order));
    if (!rows.ok)
        return false;
    grid.rows.reserve(rows.size());
    grid.ids.reserve(rows.size());
    for (const QStringList& r : rows.rows) {
        grid.ids << r.value(0).toLongLong();
        grid.rows << r.mid(1);
    }
    return true;
}

void addLine(LineGrid& grid)
{
    qint64 item = 0;
    for (const QStringList& row : grid.rows)
        item = std::max(item, qint64(leadingInt(row.value(0))));
    QStringList row;
    for (qsizetype i = 0; i < grid.columns.size(); ++i)
        row << QString();
    if (row.size() > 0)
        row[0] = QString::number(item + 1);
    if (row.size() > 1)
        row[1] = QStringLiteral("1");
    grid.rows << row;
    grid.ids << 0;
}

void deleteLines(LineGrid& grid, QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= grid.rowCount())
            continue;
        grid.rows.removeAt(r);
        if (r < grid.ids.size())
            grid.ids.removeAt(r);
    }
}

RecordForm loadRecordById(const TableDef& def, qint64 id, bool* ok)
{
    RecordForm form;
    QStringList columns;
    for (const ColumnDef& c : def.columns)
        columns << c.name;
    const QueryRows rows = db().select(QStringLiteral("Select %1 from %2 where id = %3")
                                           .arg(names(columns), sqlName(def.name), QString::number(id)));
    if (ok)
        *ok = rows.ok;
    form.names = columns;
    if (!rows.ok || rows.isEmpty()) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            form.values << QString();
        return form;
    }
    form.table = def.name;
    form.id = id;
    form.values = rows.rows[0];
    return form;
}

bool saveRecord(const TableDef& def, const RecordForm& form, const QList<const EditorLines*>& lines)
{
    if (form.table.isEmpty() || form.id <= 0)
        return true;  // a record that is not there: nothing to write
    bool ok = false;
    {
        Database::Scope scope;
        ok = scope.isOpen();
        if (ok) {
            QStringList sets;
            for (const ColumnDef& c : def.columns)
                sets << QStringLiteral("%1 = %2").arg(sqlName(c.name), sqlText(form.field(c.name)));
            ok = db().exec(QStringLiteral("Update %1 set %2 where id = %3").arg(sqlName(def.name), sets.join(QLatin1Char(',')), QString::number(form.id)));
        }
        for (const EditorLines* l : lines)
            ok = ok && saveLines(*l);
        if (ok) {
            stampRecord(def.name, form.id, false);
            ok = !db().lastFailed();
        }
        if (ok && isTable(form, "PART")) {
            const QString number = db().queryText(QStringLiteral("Select [Part #] from PART where id = %1").arg(form.id));
            ok = !db().lastFailed();
            if (ok && !number.isEmpty()) {
                for (const char* column : {"Description", "Picture", "Part Cost"}) {
                    const QString name = QString::fromLatin1(column);
                    ok = db().exec(QStringLiteral("Update BOM set %1 = %2 where lower([Part #]) = lower(%3)")
                                       .arg(sqlName(name), sqlText(form.field(name)), sqlText(number))) && ok;
                }
                // A new cost reaches the extended cost of its lines and every assembly above,
                // as a cost typed into the grid does.
                if (ok)
                    propagateCost(number);
            }
        }
        if (!ok)
            scope.rollback();
    }
    if (!ok)
        messageBox(QStringLiteral("The record was not saved: nothing was changed."), QStringLiteral("Edit Record"),
                   MsgButtons::Ok, MsgIcon::Error);
    return ok;
}

void recalcFormTotals(RecordForm& form)
{
    auto number = [&](const char* name) { return leadingNumber(form.field(QString::fromLatin1(name))); };
    if (isTable(form, "PO") || isTable(form, "CUSTOMER")) {
        double rate = number("Tax");
        if (rate > 1)
            rate /= 100;
        const double sub = number("Sub-Total");
        form.setField(QStringLiteral("Total"), money(sub + number("Shipping Cost") + sub * rate));
    } else if (isTable(form, "ORD")) {
        const QString parts = db().queryText(QStringLiteral("Select sum([Total]) from PO where lower([Order #]) = lower(%1)")
                                                 .arg(sqlText(form.field(QStringLiteral("Order #")))));
        form.setField(QStringLiteral("Actual Parts"), money(leadingNumber(parts)));
        form.setField(QStringLiteral("Actual Total"), money(number("Actual Labor") + number("Actual Parts")));
    }
}

bool fillFromEarlierCustomerOrder(RecordForm& form)
{
    static const char* const copied[] = {"Contact", "Phone", "E-Mail", "Fax", "Address", "Country", "Currency", "Terms", "Shipping Method"};
    QStringList columns;
    for (const char* c : copied)
        columns << QString::fromLatin1(c);
    const QueryRows rows = db().select(QStringLiteral("Select %1 from CUSTOMER where lower([Customer]) = lower(%2) and id <> %3 order by id limit 1")
                                           .arg(names(columns), sqlText(form.field(QStringLiteral("Customer")))).arg(form.id));
    if (rows.isEmpty())
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        form.setField(columns[i], rows.value(0, i));
    return true;
}

RecordHeader recordHeader(const RecordForm& form)
{
    RecordHeader h;
    auto partPicture = [](const QString& part) {
        const QString picture = db().queryText(
            QStringLiteral("Select [Picture] from PART where lower([Part #]) = lower(%1) order by id limit 1").arg(sqlText(part)));
        return picture.size() > 4 ? picture : QString();
    };
    if (isTable(form, "BOM") || isTable(form, "PART")) {
        h = {isTable(form, "BOM") ? 0 : 2, partPicture(form.field(QStringLiteral("Part #"))), form.field(QStringLiteral("Part #")),
             form.field(QStringLiteral("Description"))};
    } else if (isTable(form, "TASK")) {
        h = {1, {}, form.field(QStringLiteral("Task Name")), form.field(QStringLiteral("Description"))};
    } else if (isTable(form, "ORD")) {
        h = {3, partPicture(form.field(QStringLiteral("Part #"))), form.field(QStringLiteral("Order #")),
             QStringLiteral("Part:%1 Build of %2").arg(form.field(QStringLiteral("Part #")), form.field(QStringLiteral("Quantity")))};
    } else if (isTable(form, "VENDOR")) {
        h = {4, form.field(QStringLiteral("Logo")), form.field(QStringLiteral("Vendor")), {}};
    } else if (isTable(form, "PO")) {
        h = {5, {}, form.field(QStringLiteral("PO #")), form.field(QStringLiteral("Vendor"))};
    } else if (isTable(form, "CUSTOMER")) {
        h = {6, {}, form.field(QStringLiteral("CO #")), form.field(QStringLiteral("Customer"))};
    }
    return h;
}

qint64 purchaseOrderId(const QString& poNumber)
{
    return db().queryText(QStringLiteral("Select id from PO where [PO #] = %1 order by id limit 1").arg(sqlText(poNumber))).toLongLong();
}

qint64 customerOrderId(const QString& coNumber)
{
    return db().queryText(QStringLiteral("Select id from CUSTOMER where [CO #] = %1 order by id limit 1").arg(sqlText(coNumber))).toLongLong();
}

qint64 partIdOfBomLine(qint64 bomId)
{
    const QString part = db().queryText(QStringLiteral("Select [Part #] from BOM where id = %1").arg(bomId));
    return db().queryText(QStringLiteral("Select id from PART where lower([Part #]) = lower(%1) order by id limit 1")
                              .arg(sqlText(part)))
        .toLongLong();
}

} // namespace kestrum
