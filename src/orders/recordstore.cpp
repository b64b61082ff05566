/*
 * Moves one record and its line grids between the database and the record editor. A LineConfig
 * says which table and key column a grid belongs to; loadLines() reads with it, and saving uses
 * the same condition to delete the stored lines before inserting the grid's rows. Offers take
 * their own path through typed Offer values in both directions. saveRecord() joins the form's
 * fields, the grids, the stamp and a part's cost roll-up in one transaction, so the helpers it
 * calls just return false and leave undoing to it. Grid cells are matched to columns by position
 * throughout.
 */
#include "orders/recordstore.h"

#include "bom/rollup.h"
#include "data/database.h"
#include "data/offers.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "orders/flatbill.h"
#include "orders/ordertext.h"
#include "orders/purchaselinks.h"
#include "platform/prompter.h"

#include <algorithm>

namespace kestrum {

namespace {
// The order of these columns is the order of the cells in each grid row: loadLines() selects by it
// and saveLines() inserts by it.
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
    case LineKind::Offers:
        return kOfferColumns;
    }
    return {};
}

// A count cell: empty gives the fallback.
std::optional<qint64> countCell(const QString& text, qint64 least, qint64 fallback)
{
    // Blank and wrong text stay distinct: blank yields the fallback, while text that parseCount()
    // refuses yields nothing, which checkOfferCell() turns into a message.
    return text.trimmed().isEmpty() ? std::optional<qint64>(fallback) : parseCount(text, least);
}

// The part's offers as its grid holds them; a line left as ADD made it is no offer.
bool offersOfGrid(const LineGrid& grid, QList<Offer>& offers)
{
    const QStringList columns = kOfferColumns.split(QLatin1Char(','));
    const int multiple = int(columns.indexOf(QStringLiteral("Multiple")));
    for (int r = 0; r < grid.rowCount(); ++r) {
        // Blank cells and a Multiple of 1 are what addLine() puts in a new row. A row with any
        // other content, even just a Multiple of 5, is checked and saved as an offer.
        bool untouched = true;
        for (int c = 0; c < columns.size(); ++c) {
            const QString cell = grid.cell(r, c).trimmed();
            untouched = untouched && (cell.isEmpty() || (c == multiple && cell == QLatin1String("1")));
        }
        if (untouched)
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            // Passing false leaves out the exchange rate check, so a stored offer in a currency
            // without a rate does not block saving the part.
            const QString reason = checkOfferCell(columns[c], grid.cell(r, c), false);
            if (!reason.isEmpty()) {
                messageBoxUntranslated(reason, QStringLiteral("Offer"), MsgButtons::Ok, MsgIcon::Warning);
                return false;
            }
        }
        // The cell numbers 0 to 8 follow the order of kOfferColumns, so reordering that list means
        // changing these reads and the row built in loadLines().
        Offer o;
        o.vendor = grid.cell(r, 0).trimmed();
        o.sku = grid.cell(r, 1).trimmed();
        o.currency = currencyCode(grid.cell(r, 2));
        // The cells have passed checkOfferCell() with the same limits, so blank is the case where
        // the defaults matter: minimum 0 and multiple 1.
        o.minimum = countCell(grid.cell(r, 3), 0, 0).value_or(0);
        o.multiple = countCell(grid.cell(r, 4), 1, 1).value_or(1);
        o.breaks = parseBreaks(grid.cell(r, 5), nullptr).value_or(QList<PriceBreak>());
        // A blank lead time or stock stays unset instead of becoming 0, since unknown stock and no
        // stock mean different things to a purchase.
        if (!grid.cell(r, 6).trimmed().isEmpty())
            o.leadDays = parseCount(grid.cell(r, 6), 0);
        if (!grid.cell(r, 7).trimmed().isEmpty())
            o.vendorStock = parseCount(grid.cell(r, 7), 0);
        o.readOn = grid.cell(r, 8).trimmed();
        offers << o;
    }
    return true;
}

// The lines of a record are those whose key column holds its number exactly.
QString linesOf(const LineConfig& c)
{
    // Loading and deleting share this condition, so the lines replaced on saving are the same set
    // that was read into the grid. The key is bound as a parameter by the callers.
    return QStringLiteral(" from ") + sqlName(c.table) + QStringLiteral(" where ") + sqlName(c.keyColumn) + QStringLiteral(" = ?");
}

bool saveLines(const EditorLines& lines)
{
    const LineConfig& c = lines.config;
    // A grid with nothing to write back counts as success, so it does not stop the rest of the
    // record from being saved.
    if (!c.saved || c.readOnly || !lines.loaded)
        return true;
    if (c.kind == LineKind::Offers) {
        QList<Offer> offers;
        return offersOfGrid(lines.grid, offers) && replaceOffers(c.key, offers);
    }
    // The old lines go before the new ones are inserted, so a later failure leaves the table half
    // written until the caller rolls back. This must therefore run inside the transaction of
    // saveRecord().
    if (!checkColumn(c.table, c.keyColumn) || !db().exec(QStringLiteral("Delete") + linesOf(c), {c.key}))
        return false;
    // The fixed cells carry the record's number into each inserted row; without them the new lines
    // would not be found by linesOf() on the next load.
    Cells fixed;
    for (qsizetype i = 0; i < c.fixedColumns.size(); ++i)
        fixed.append({c.fixedColumns[i], c.fixedValues.value(i)});
    const QStringList columns = c.columns();
    for (const QStringList& row : lines.grid.rows) {
        Cells cells = fixed;
        for (qsizetype i = 0; i < columns.size(); ++i)
            cells.append({columns[i], row.value(i)});
        if (insertRecord(c.table, cells) <= 0)
            return false;
    }
    return true;
}

// A form whose record was not found has an empty table name and so matches none of the tables
// asked for.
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
        // Customer order lines share POITEMS with purchase order lines and hold the customer
        // order's number in the PO # column. Their Order # is written blank.
        c.fixedValues = QStringList{kind == LineKind::OrderLines ? orderNumber : QString(), number};
        break;
    case LineKind::BuildPurchases:
        c.table = QStringLiteral("POITEMS");
        c.keyColumn = QStringLiteral("Order #");
        c.orderBy = QStringLiteral("PO #");
        // These lines belong to purchase orders and are merely looked up by build order. Writing
        // them back would delete by Order # and so remove lines from those purchase orders.
        c.readOnly = true;
        c.saved = false;
        break;
    case LineKind::WorkOrders:
        c.table = QStringLiteral("WORKORDER");
        c.keyColumn = QStringLiteral("Order #");
        c.fixedColumns = QStringList{QStringLiteral("Order #")};
        c.fixedValues = QStringList{number};
        break;
    case LineKind::Offers:
        // No fixed columns or sort order are needed, because loading and saving offers branch off
        // to offersOfPart() and replaceOffers() before those would be used.
        c.table = QStringLiteral("OFFER");
        c.keyColumn = QStringLiteral("Part #");
        break;
    }
    return c;
}

TableDef& offerLinesDef()
{
    // Built on the first call and then shared: callers get a reference they can change, and such a
    // change is seen by later callers.
    static TableDef def = [] {
        TableDef d;
        d.name = QStringLiteral("OFFER");
        addColumnDef(d, QStringLiteral("Part #"), QStringLiteral("TEXT"), -1, 0, 1);
        for (const QString& column : kOfferColumns.split(QLatin1Char(','))) {
            const bool count = column == QLatin1String("MOQ") || column == QLatin1String("Multiple")
                || column == QLatin1String("Lead Days") || column == QLatin1String("Stock");
            addColumnDef(d, column, count ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"), -1, 1, 0);
        }
        // Room for a few price breaks and a vendor's name from the start.
        d.columns[d.indexOf(QStringLiteral("Breaks"))].width = 220;
        d.columns[d.indexOf(QStringLiteral("Vendor"))].width = 130;
        return d;
    }();
    return def;
}

QString checkOfferCell(const QString& column, const QString& text, bool typed)
{
    // The least value doubles as the fallback, so a blank cell passes. The test then fails just
    // for text that is not a count in range, such as "abc".
    const auto countReason = [&](qint64 least) {
        return countCell(text, least, least) ? QString()
                                              : QStringLiteral("%1 must be a whole number from %2 up, not \"%3\".").arg(column).arg(least).arg(text);
    };
    if (column == QLatin1String("MOQ") || column == QLatin1String("Lead Days") || column == QLatin1String("Stock"))
        return countReason(0);
    if (column == QLatin1String("Multiple"))
        return countReason(1);
    if (column == QLatin1String("Breaks")) {
        QString error;
        return parseBreaks(text, &error) ? QString() : error;
    }
    if (column == QLatin1String("Currency")) {
        const QString code = currencyCode(text);
        if (code.isEmpty())
            return {};
        if (!isCurrencyCode(code))
            return QStringLiteral("A currency is written with three letters, not \"%1\".").arg(text);
        // Rates are read just for a currency being typed. Without rates at hand the code is judged
        // by its form alone.
        const std::optional<CurrencyRates> rates = typed ? readCurrencyRates() : std::nullopt;
        if (rates && !rates->rateOf(code))
            return QStringLiteral("%1 has no rate to %2: add its rate before offers in it.").arg(code, datasetCurrency());
    }
    // Columns without a rule of their own, such as Vendor and SKU, accept any text.
    return {};
}

bool loadLines(const LineConfig& config, LineGrid& grid)
{
    grid.columns = config.columns();
    grid.table = config.table;
    // Rows and ids run in parallel, so both are emptied before a reload and each row added below
    // gets an id beside it.
    grid.rows.clear();
    grid.ids.clear();
    if (config.kind == LineKind::Offers) {
        const std::optional<QList<Offer>> offers = offersOfPart(config.key);
        if (!offers)
            return false;
        auto count = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); };
        for (const Offer& o : *offers) {
            grid.rows << QStringList{o.vendor, o.sku, o.currency, QString::number(o.minimum), QString::number(o.multiple),
                                     breaksText(o.breaks), count(o.leadDays), count(o.vendorStock), o.readOn};
            // Offers are replaced as a whole by part number, so their rows carry 0 instead of a
            // record id.
            grid.ids << 0;
        }
        return true;
    }
    // Ties (and an unordered grid) by id, so the same lines always come in the same order.
    const QString order = config.orderBy.isEmpty() ? QStringLiteral("id") : sqlName(config.orderBy) + QStringLiteral(", id");
    // An empty column list or an unknown key column ends the load before any SQL text is put
    // together from those names.
    const QString list = selectList(config.table, grid.columns);
    if (list.isEmpty() || !checkColumn(config.table, config.keyColumn))
        return false;
    const QueryRows rows =
        db().select(QStringLiteral("Select id,") + list + linesOf(config) + QStringLiteral(" order by ") + order, {config.key});
    if (!rows.ok)
        return false;
    grid.rows.reserve(rows.size());
    grid.ids.reserve(rows.size());
    for (const QStringList& r : rows.rows) {
        // The id is selected ahead of the grid's columns, so it is split off here and the
        // remaining cells line up with grid.columns.
        grid.ids << r.value(0).toLongLong();
        grid.rows << r.mid(1);
    }
    if (config.kind == LineKind::BuildPurchases) {
        // What lines bought for several orders at once hold for this one.
        const QueryRows shared = sharedLinesOfOrder(config.key);
        if (!shared.ok)
            return false;
        for (const QStringList& r : shared.rows) {
            // Shared lines are appended after the order's own and get id 0, as they are not rows
            // found through this order's number.
            grid.ids << 0;
            grid.rows << r;
        }
    }
    return true;
}

void addLine(LineGrid& grid)
{
    // An offer has no item number to count up. The row is blank but for Multiple, the state
    // offersOfGrid() skips if nothing is filled in.
    if (grid.table == QLatin1String("OFFER")) {
        QStringList row(grid.columns.size());
        row[grid.columns.indexOf(QStringLiteral("Multiple"))] = QStringLiteral("1");
        grid.rows << row;
        grid.ids << 0;
        return;
    }
    qint64 item = 0;
    // Takes the largest number, not the row count, so that items 1, 2 and 5 are followed by 6 and
    // a gap left by a deletion cannot lead to a duplicate. An empty grid starts at 1.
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
    // Works from the bottom up, because removing a row shifts those below it. For positions 1, 3,
    // 3 it removes 3 and then 1; a repeated 3 left in would also take the row that moved into its
    // place.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= grid.rowCount())
            continue;
        grid.rows.removeAt(r);
        // The ids may be fewer than the rows, so their length is tested separately.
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
    const QueryRows rows = rowById(def.name, id, columns);
    // A row that is not there still counts as a successful read, which lets the caller tell a
    // deleted record from a failed query.
    if (ok)
        *ok = rows.ok;
    form.names = columns;
    if (!rows.ok || rows.isEmpty()) {
        // The form still gets one blank value per column, so names and values stay equally long.
        // Its table name stays empty, which saveRecord() takes as nothing to write.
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
    // Declared outside the inner block so that the result outlives the transaction, which ends
    // with that block and before the failure message at the end is shown.
    bool ok = false;
    {
        Database::Scope scope;
        ok = scope.isOpen();
        if (ok) {
            Cells cells;
            for (const ColumnDef& c : def.columns)
                cells.append({c.name, form.field(c.name)});
            ok = updateById(def.name, form.id, cells);
        }
        // Once a step has failed, the remaining grids are not touched.
        for (const EditorLines* l : lines)
            ok = ok && saveLines(*l);
        if (ok) {
            // The stamp's outcome is taken from the watch instead of a return value, so the watch
            // has to exist before the call.
            const Database::FailureWatch watch;
            stampRecord(def.name, form.id, false);
            ok = !watch.failed();
        }
        if (ok && isTable(form, "PART")) {
            // The number is read back from the row just written, so the bill lines are matched by
            // what the database now holds. A blank number carries nothing over.
            const QueryRows stored = rowById(QStringLiteral("PART"), form.id, {QStringLiteral("Part #")});
            const QString number = stored.value(0, 0);
            ok = stored.ok;
            if (ok && !number.isEmpty()) {
                // The new cost has to be on the bill lines before propagateCost() runs, since that
                // call is handed just the part number and must work from stored costs.
                Cells carried;
                for (const char* column : {"Description", "Picture", "Part Cost"})
                    carried.append({QString::fromLatin1(column), form.field(QString::fromLatin1(column))});
                ok = updateByKey(QStringLiteral("BOM"), QStringLiteral("Part #"), number, carried);
                // A new cost reaches the extended cost of its lines and every assembly above,
                // as a cost typed into the grid does.
                if (ok) {
                    const Database::FailureWatch watch;
                    propagateCost(number);
                    ok = !watch.failed();
                }
            }
        }
        // Takes back the whole save, including lines already deleted by saveLines().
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
        // Tax may be entered as a fraction or a percentage: 8 becomes 0.08, while 0.08 stays.
        // Exactly 1 is not divided and means 100 percent. Tax applies to the sub-total without
        // shipping, so 200 with shipping 15 and tax 8 gives 200 + 15 + 16 = 231.
        double rate = number("Tax");
        if (rate > 1)
            rate /= 100;
        const double sub = number("Sub-Total");
        form.setField(QStringLiteral("Total"), money(sub + number("Shipping Cost") + sub * rate));
    } else if (isTable(form, "ORD")) {
        // Unread, the totals stay as they were rather than be shown (and saved) as nothing bought.
        const std::optional<double> parts = purchaseOrdersTotal(form.field(QStringLiteral("Order #")));
        // Its share of lines bought with other orders, at the price break those reached.
        const std::optional<double> shared = sharedLinesCost(form.field(QStringLiteral("Order #")));
        if (!parts || !shared)
            return;
        form.setField(QStringLiteral("Actual Parts"), money(*parts + *shared));
        // Reads Actual Parts back from the form, so it must come after the line that sets it.
        form.setField(QStringLiteral("Actual Total"), money(number("Actual Labor") + number("Actual Parts")));
    }
}

bool fillFromEarlierCustomerOrder(RecordForm& form)
{
    static const char* const copied[] = {"Contact", "Phone", "E-Mail", "Fax", "Address", "Country", "Currency", "Terms", "Shipping Method"};
    QStringList columns;
    for (const char* c : copied)
        columns << QString::fromLatin1(c);
    const QString list = selectList(QStringLiteral("CUSTOMER"), columns);
    if (list.isEmpty())
        return false;
    // The record's own id is excluded, since the form's customer may already be stored on it and
    // it would then match itself.
    const QueryRows rows = db().select(QStringLiteral("Select ") + list + QStringLiteral(" from CUSTOMER where ") + keyMatches(QStringLiteral("Customer"))
                                           + QStringLiteral(" and id <> ? order by id limit 1"),
                                       {form.field(QStringLiteral("Customer")), form.id});
    if (rows.isEmpty())
        return false;
    // Every listed field is overwritten, even by a blank one from the earlier order, so contact
    // details typed before choosing the customer are replaced.
    for (qsizetype i = 0; i < columns.size(); ++i)
        form.setField(columns[i], rows.value(0, i));
    return true;
}

RecordHeader recordHeader(const RecordForm& form)
{
    RecordHeader h;
    // A picture name of four characters or fewer, such as a bare ".png", counts as no picture, and
    // the table icon is shown instead.
    auto partPicture = [](const QString& part) {
        const QString picture = partField(part, QStringLiteral("Picture"));
        return picture.size() > 4 ? picture : QString();
    };
    if (isTable(form, "BOM") || isTable(form, "PART")) {
        // The values fill icon, picture, title and subtitle in that order. A form of some other
        // table, or of a record not found, keeps icon -1 and blank texts.
        h = {isTable(form, "BOM") ? 0 : 2, partPicture(form.field(QStringLiteral("Part #"))), form.field(QStringLiteral("Part #")),
             form.field(QStringLiteral("Description"))};
    } else if (isTable(form, "TASK")) {
        h = {1, {}, form.field(QStringLiteral("Task Name")), form.field(QStringLiteral("Description"))};
    } else if (isTable(form, "ORD")) {
        h = {3, partPicture(form.field(QStringLiteral("Part #"))), form.field(QStringLiteral("Order #")),
             QStringLiteral("Part:%1 Build of %2").arg(form.field(QStringLiteral("Part #")), form.field(QStringLiteral("Quantity")))};
    } else if (isTable(form, "VENDOR")) {
        // The logo comes straight from the vendor's own field, without the part lookup or the
        // length test used for part pictures.
        h = {4, form.field(QStringLiteral("Logo")), form.field(QStringLiteral("Vendor")), {}};
    } else if (isTable(form, "PO")) {
        h = {5, {}, form.field(QStringLiteral("PO #")), form.field(QStringLiteral("Vendor"))};
    } else if (isTable(form, "CUSTOMER")) {
        h = {6, {}, form.field(QStringLiteral("CO #")), form.field(QStringLiteral("Customer"))};
    }
    return h;
}

qint64 customerOrderId(const QString& coNumber)
{
    // Sorting by id makes the choice repeatable when a number occurs twice. With no match the cell
    // is empty text, which converts to 0.
    return db().select(QStringLiteral("Select id from CUSTOMER where [CO #] = ? order by id limit 1"), {coNumber}).value(0, 0).toLongLong();
}

qint64 partIdOfBomLine(qint64 bomId)
{
    const QueryRows line = rowById(QStringLiteral("BOM"), bomId, {QStringLiteral("Part #")});
    if (!line.ok)
        return 0;
    // A negative result of partId() is raised to 0, so callers have a single value to test for no
    // part.
    return qMax<qint64>(partId(line.value(0, 0)), 0);
}

} // namespace kestrum
