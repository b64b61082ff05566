// Database contents the program reads back and acts on, as another tool or a damaged file may
// leave them: a document counter, the stored user-column list that shapes the table rebuild,
// a table's display settings, and the web addresses of a vendor; then the texts a user types
// into the records that a build order and its purchase orders carry. The input's fields are
// separated by NUL bytes: counter, user columns, display, widths, website, order site; vendor,
// address, contact, phone, fax, e-mail, country; part number, description, vendor part number;
// customer, order description, order prefix, purchase order prefix.
#include "support/fuzzsupport.h"

#include "bom/partkey.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "data/usercolumns.h"
#include "orders/buildorder.h"
#include "orders/recordstore.h"
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace kestrum;

namespace {

// Gives the first column of the first row. A statement that fails ends the run here, so callers
// compare the text without checking for errors; the number of rows is not checked.
QString text(const QString& statement, const SqlValues& values = {})
{
    const QueryRows rows = db().select(statement, values);
    fuzz::require(rows.ok, "a read runs");
    return rows.value(0, 0);
}

// A refused row ends the run at once, because the later checks compare with what was seeded and
// would otherwise report the wrong cause.
void seed(const QString& table, const Cells& cells)
{
    fuzz::require(insertRecord(table, cells) > 0, "a seeding row is written");
}

// A placeholder in SQL can stand for a value but not for a table name, so the name is built into
// the statement by way of sqlName().
qint64 rowCount(const QString& table)
{
    return text(QStringLiteral("Select count(*) from ") + sqlName(table)).toLongLong();
}

// A fresh data store per input, copied from one made once.
void freshStore(const QString& location)
{
    // The folder and the template are made on the first call and kept for the whole process. The
    // lambda uses the folder, so the folder has to be declared first.
    static QTemporaryDir templateDir(fuzz::scratchFolder());
    static const QString templateFile = [] {
        appData() = AppData{};
        resolveDataLocation(appData(), templateDir.path());
        fuzz::require(initSchema(appData()), "the template store opens");
        return appData().databasePath();
    }();
    // On the first call appData() still points at the template. It must be moved to the new
    // location before the remove below, which would otherwise delete the template itself.
    appData() = AppData{};
    resolveDataLocation(appData(), location);
    // QFile::copy() refuses to overwrite, so the database of the previous input has to go first.
    // On the first input there is nothing to remove, and the result is not looked at.
    QFile::remove(appData().databasePath());
    fuzz::require(QFile::copy(templateFile, appData().databasePath()), "the store is copied");
}

void checkAddress(const QString& stored)
{
    const QString address = webAddressFor(stored);
    // An empty answer means that the stored text gives no address to open, which is a valid
    // outcome for arbitrary input.
    if (address.isEmpty())
        return;
    // Strict mode makes QUrl report a malformed address as invalid; the default tolerant mode
    // would repair some mistakes and hide them from the check.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    fuzz::require(url.isValid(), "an opened address is valid");
    fuzz::require(scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"),
                  "only web and mail addresses are opened");
    // A mailto address has no host part, so only the web schemes are held to this rule.
    fuzz::require(scheme == QLatin1String("mailto") || !url.host().isEmpty(), "a web address names a host");
}

// What a purchase order hands to the desktop: the list on the clipboard, the page opened.
class RecordingDesktop : public Desktop {
public:
    QString clipboard;
    QString opened;
    bool openUrl(const QString& url) override
    {
        // Reports success without opening anything, so the caller goes on as if a browser had
        // taken the page.
        opened = url;
        return true;
    }
    bool openFile(const QString&) override { return false; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QStringList openFileNames(const FileDialogRequest&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

// The start-up over the stored counter, user columns, display settings and vendor addresses.
void startUpOverStoredSettings(const QStringList& fields)
{
    static QTemporaryDir dir(fuzz::scratchFolder());
    // The folder is shared by all inputs, but its database is replaced here, so the row counts
    // below start from the template each time.
    freshStore(dir.path());
    {
        // The scope ends with this block, so the seeding is over before the start-up below begins.
        Database::Scope scope;
        fuzz::require(db().exec(QStringLiteral("Create Table if not exists IDTABLE(id INTEGER PRIMARY KEY,[Description] TEXT , [Count] INTEGER)")),
                      "the counter table is made");
        // QStringList::value() gives an empty string past the end of the list. An input with fewer
        // fields therefore seeds empty texts instead of failing.
        seed(QStringLiteral("IDTABLE"), {{QStringLiteral("Description"), QStringLiteral("ORD")}, {QStringLiteral("Count"), fields.value(0)}});
        // This order number is taken before the counter is used, so a stored counter that leads to
        // it has to be moved past it.
        seed(QStringLiteral("ORD"), {{QStringLiteral("Order #"), QStringLiteral("ORD000005")}});
        seed(QStringLiteral("GlobalParam"), {{QStringLiteral("field"), QStringLiteral("USERCOLUMNS")}, {QStringLiteral("value"), fields.value(1)}});
        seed(QStringLiteral("TableParam"), {{QStringLiteral("Table"), QStringLiteral("PART")},
                                            {QStringLiteral("Item"), QStringLiteral("DISPLAY")},
                                            {QStringLiteral("Data"), fields.value(2)}});
        seed(QStringLiteral("TableParam"), {{QStringLiteral("Table"), QStringLiteral("PART")},
                                            {QStringLiteral("Item"), QStringLiteral("WIDTH")},
                                            {QStringLiteral("Data"), fields.value(3)}});
        seed(QStringLiteral("VENDOR"), {{QStringLiteral("Vendor"), QStringLiteral("V")},
                                        {QStringLiteral("Website"), fields.value(4)},
                                        {QStringLiteral("Order Site"), fields.value(5)}});
        // A row with known contents, looked up again after the start-up to show that rebuilding
        // the table from the stored user columns keeps its data.
        seed(QStringLiteral("PART"), {{QStringLiteral("Part #"), QStringLiteral("KEEP")}, {QStringLiteral("Description"), QStringLiteral("kept")}});
    }
    // Set up after the seeding, so that it covers the start-up, the drawing of a number and the
    // reads that follow.
    const Database::FailureWatch watch;

    // Start-up over what was stored: nothing fails, nothing is lost.
    appData() = AppData{};
    // appData() was emptied just before, so the start-up has to take its settings from the store
    // and not from what freshStore() left in memory.
    resolveDataLocation(appData(), dir.path());
    fuzz::require(initSchema(appData()), "the store opens");
    fuzz::require(!watch.failed(), "no statement of the start-up fails");
    fuzz::require(findPart(QStringLiteral("KEEP"), {QStringLiteral("Description")}).value(0, 0) == QLatin1String("kept"),
                  "rows survive the rebuild");
    fuzz::require(rowCount(QStringLiteral("VENDOR")) == 1, "vendor rows survive");
    for (const QString& table : recordTableNames()) {
        QStringList stored;
        const TableDef* def = appData().table(table);
        // The stored table may hold more columns than the definition but never fewer. The call
        // also fills the list of names that the next loop searches.
        fuzz::require(def && tableColumns(table, stored) >= def->columnCount(), "every table holds its defined columns");
        for (const ColumnDef& c : def->columns)
            fuzz::require(stored.contains(c.name, Qt::CaseInsensitive), "every defined column is stored");
        for (const ColumnDef& c : def->columns)
            fuzz::require(columnLinkKind(appData().userColumns, c.name, table) >= LinkNone
                              && columnLinkKind(appData().userColumns, c.name, table) <= LinkWebsite,
                          "a link kind is one of the kinds");
    }

    // The next order number is new, and the counter holds it.
    const QString number = nextDocumentNumber(QStringLiteral("ORD"), QStringLiteral("ORDERPREFIX"), QStringLiteral("ORD"));
    fuzz::require(!number.isEmpty(), "a number is drawn");
    fuzz::require(number != QLatin1String("ORD000005"), "a number in use is not drawn again");
    // An id of 0 stands for no such row: drawing a number moves the counter but does not itself
    // write an order.
    fuzz::require(idByKey(QStringLiteral("ORD"), QStringLiteral("Order #"), number) == 0, "the number is new");
    // Formats the stored counter again and expects the same text. A counter left at its old value,
    // or stored as something other than a number, would show up here.
    fuzz::require(documentNumber(QStringLiteral("ORD"),
                                 text(QStringLiteral("Select [Count] from IDTABLE where [Description] = ?"), {QStringLiteral("ORD")}).toLongLong())
                      == number,
                  "the counter holds the number drawn");

    checkAddress(text(QStringLiteral("Select [Website] from VENDOR")));
    checkAddress(text(QStringLiteral("Select [Order Site] from VENDOR")));
    fuzz::require(!watch.failed(), "no statement fails");
}

// A build order over a vendor, a part and a customer as typed, and its purchase order read back
// as the record editor, the purchase list and the customer order read it: every text arrives
// as it was typed, every table stays whole.
void orderOverTypedTexts(const QStringList& fields)
{
    static QTemporaryDir dir(fuzz::scratchFolder());
    freshStore(dir.path());
    // Unlike the start-up case, the store is opened before the seeding, since here the order is
    // under test and not the opening.
    fuzz::require(initSchema(appData()), "the store opens");
    const QString vendor = fields.value(6);
    // The order of these names matters: entry i belongs to input field 7 + i and to column 2 + i
    // of the purchase order query below. Phone, entry 2, is thus field 9 and result column 4.
    const QStringList vendorColumns{QStringLiteral("Address"), QStringLiteral("Contact"), QStringLiteral("Phone"),
                                    QStringLiteral("Fax"), QStringLiteral("E-Mail"), QStringLiteral("Country")};
    const QString website = fields.value(4), orderSite = fields.value(5);
    const QString assembly = QStringLiteral("FUZZ-ASSEMBLY");
    QString part = fields.value(13);
    // The comparison goes through partKey(), so a spelling that shares the assembly's key is
    // changed too, not only the identical text.
    if (partKey(part) == partKey(assembly))
        part.prepend(QLatin1Char('X'));  // a bill holding itself is refused, rightly
    const QString description = fields.value(14), vendorPart = fields.value(15), customer = fields.value(16);

    // Set up before the seeding, so a failed statement while the typed texts are stored counts as
    // well.
    const Database::FailureWatch watch;
    {
        Database::Scope scope;
        Cells vendorCells{{QStringLiteral("Vendor"), vendor}, {QStringLiteral("Website"), website}, {QStringLiteral("Order Site"), orderSite}};
        Cells customerCells{{QStringLiteral("CO #"), QStringLiteral("CO000001")}, {QStringLiteral("Customer"), customer}};
        // Vendor and customer get the same six contact texts, so the purchase order and the later
        // customer order can both be checked against the same input fields.
        for (qsizetype i = 0; i < vendorColumns.size(); ++i) {
            vendorCells.append({vendorColumns[i], fields.value(7 + i)});
            customerCells.append({vendorColumns[i], fields.value(7 + i)});
        }
        // The prefixes have to be stored before the order is created, because the order and
        // purchase order numbers checked below begin with them.
        fuzz::require(setGlobalParam(QStringLiteral("ORDERPREFIX"), fields.value(18))
                          && setGlobalParam(QStringLiteral("POPREFIX"), fields.value(19)),
                      "the prefixes are stored");
        seed(QStringLiteral("VENDOR"), vendorCells);
        seed(QStringLiteral("CUSTOMER"), customerCells);
        seed(QStringLiteral("PART"), {{QStringLiteral("Part #"), assembly}, {QStringLiteral("Type"), QStringLiteral("Assembly")}});
        seed(QStringLiteral("PART"), {{QStringLiteral("Part #"), part},
                                      {QStringLiteral("Type"), QStringLiteral("Part")},
                                      {QStringLiteral("Description"), description},
                                      {QStringLiteral("Vendor"), vendor},
                                      {QStringLiteral("Vendor Part #"), vendorPart},
                                      {QStringLiteral("Part Cost"), QStringLiteral("1.25")}});
        // The bill has a single line for a part with a single vendor, which is why exactly one
        // purchase order with one line is expected further down.
        seed(QStringLiteral("BOM"), {{QStringLiteral("Assembly"), assembly},
                                     {QStringLiteral("Item"), QStringLiteral("1")},
                                     {QStringLiteral("Part #"), part},
                                     {QStringLiteral("Quantity"), QStringLiteral("2")}});
    }
    // Counted after the seeding and before the order, so any difference at the end comes from
    // creating or reading back the order.
    QHash<QString, qint64> before;
    for (const QString& table : recordTableNames())
        before.insert(table, rowCount(table));

    BuildOrderCreator creator;
    const CreateOrderResult created = creator.create(assembly, QStringLiteral("1"), fields.value(17));
    fuzz::require(created.created, "the build order is made");
    const QString order = created.orderNumber;
    // An empty prefix passes trivially, since every text starts with the empty one.
    fuzz::require(order.startsWith(fields.value(18)), "the order is numbered after its prefix");
    fuzz::require(rowById(QStringLiteral("ORD"), idByKey(QStringLiteral("ORD"), QStringLiteral("Order #"), order),
                          {QStringLiteral("Description")})
                          .value(0, 0)
                      == fields.value(17),
                  "the order keeps its description");

    // One purchase order, made out to the vendor as named, with the vendor's address as typed.
    const QueryRows pos = db().select(QStringLiteral("Select [PO #],[Vendor],[Address],[Contact],[Phone],[Fax],[E-Mail],[Country] "
                                                     "from PO where [Order #] = ?"),
                                      {order});
    fuzz::require(pos.ok && pos.size() == 1, "one purchase order for the one vendor");
    const QString po = pos.value(0, 0);
    fuzz::require(po.startsWith(fields.value(19)), "the purchase order is numbered after its prefix");
    // A part without a vendor name is still purchased, under the name Unknown. The address fields
    // then stay empty, even though a vendor row with an empty name and a filled address was
    // seeded.
    fuzz::require(pos.value(0, 1) == (vendor.isEmpty() ? QStringLiteral("Unknown") : vendor), "the purchase order names the vendor");
    for (qsizetype i = 0; i < vendorColumns.size(); ++i)
        fuzz::require(pos.value(0, 2 + i) == (vendor.isEmpty() ? QString() : fields.value(7 + i)),
                      "the purchase order carries the vendor's address as typed");

    // Read back as the record editor reads it.
    fuzz::require(purchaseOrderId(po) > 0, "the purchase order is found by its number");
    // From here on the same purchase order is read through the functions of the editor, and their
    // results are compared with the direct query above.
    const RecordForm form = loadRecordForm(QStringLiteral("PO"), QStringLiteral("PO #"), po);
    fuzz::require(form.field(QStringLiteral("Vendor")) == pos.value(0, 1), "the editor shows the vendor");
    const RecordHeader header = recordHeader(form);
    fuzz::require(header.title == po && header.subtitle == pos.value(0, 1), "the editor's header names number and vendor");
    LineGrid lines;
    fuzz::require(loadLines(lineConfig(LineKind::OrderLines, po, order), lines) && lines.rowCount() == 1,
                  "the purchase order has its one line");
    const int partColumn = lines.columnIndex(QStringLiteral("Part #"));
    fuzz::require(lines.cell(0, partColumn) == part, "the line names the part as typed");
    fuzz::require(lines.cell(0, lines.columnIndex(QStringLiteral("Description"))) == description,
                  "the line carries the part's description as typed");
    // The same purchase seen from the build order: the line list is keyed by the order number and
    // must lead back to the purchase order number.
    LineGrid purchases;
    fuzz::require(loadLines(lineConfig(LineKind::BuildPurchases, order), purchases) && purchases.rowCount() == 1
                      && purchases.cell(0, purchases.columnIndex(QStringLiteral("PO #"))) == po,
                  "the build order lists its purchase");

    // The purchase list for the vendor's ordering page.
    RecordingDesktop recorded;
    // The recorder is a local object, so the desktop is set back to null right after the call;
    // otherwise the program would keep a pointer to it after this function returns.
    setDesktop(&recorded);
    const QString list = buyFromVendor(po, lines);
    setDesktop(nullptr);
    // One line per part: the vendor's number, or the own part number if there is none, then a
    // comma, the quantity and a line feed. AB-1 with a quantity of 2 gives "AB-1,2" and a line
    // feed.
    const QString expectedList =
        (vendorPart.isEmpty() ? part : vendorPart) + QLatin1Char(',') + lines.cell(0, lines.columnIndex(QStringLiteral("Quantity"))) + QLatin1Char('\n');
    fuzz::require(list == expectedList && recorded.clipboard == expectedList, "the purchase list names the vendor's part");
    // An order site of fewer than four characters counts as not given, so "www" falls back to the
    // website. Without a vendor name no page is expected.
    const QString page = vendor.isEmpty() ? QString() : webAddressFor(orderSite.size() < 4 ? website : orderSite);
    fuzz::require(recorded.opened == page, "the vendor's own ordering page is opened");

    // A new customer order of the same customer takes the earlier one's contact fields.
    RecordForm next;
    // Only the table and the customer's name are set and nothing is stored, so the contact fields
    // can come only from the customer order seeded above.
    next.table = QStringLiteral("CUSTOMER");
    next.setField(QStringLiteral("Customer"), customer);
    fuzz::require(fillFromEarlierCustomerOrder(next), "the customer's earlier order is found");
    for (qsizetype i = 0; i < vendorColumns.size(); ++i)
        fuzz::require(next.field(vendorColumns[i]) == fields.value(7 + i), "the customer's fields are copied as typed");

    // ORD, PO and POITEMS are left out because creating the order adds rows to them.
    for (const QString& table : {QStringLiteral("PART"), QStringLiteral("BOM"), QStringLiteral("VENDOR"), QStringLiteral("CUSTOMER")})
        fuzz::require(rowCount(table) == before.value(table), "the records typed stay whole");
    // An exact count of one works because the store was fresh: rows from an earlier input would
    // add to it.
    fuzz::require(rowCount(QStringLiteral("ORD")) == 1 && rowCount(QStringLiteral("POITEMS")) == 1, "the order writes its rows once");
    fuzz::require(!watch.failed(), "no statement of the order fails");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    // Splitting keeps empty parts, so each field stays at its position: A, NUL, NUL, B gives three
    // fields with B at index 2. Fields after index 19 are not used.
    const QStringList fields = fuzz::utf8(data, size).split(QChar(u'\0'));
    startUpOverStoredSettings(fields);
    orderOverTypedTexts(fields);
    return 0;
}
