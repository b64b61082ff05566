// Database contents the program reads back and acts on, as another tool or a damaged file may
// leave them: a document counter, the stored user-column list that shapes the table rebuild,
// a table's display settings, and the web addresses of a vendor. The input's fields are
// separated by NUL bytes: counter, user columns, display, widths, website, order site.
#include "support/fuzzsupport.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "data/usercolumns.h"
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace kestrum;

namespace {

void sql(const QString& statement)
{
    db().queryText(statement);
    fuzz::require(!db().lastFailed(), "a seeding statement runs");
}

QString text(const QString& statement) { return db().queryText(statement); }

// A fresh data store per input, copied from one made once.
void freshStore(const QString& location)
{
    static QTemporaryDir templateDir(fuzz::scratchFolder());
    static const QString templateFile = [] {
        appData() = AppData{};
        resolveDataLocation(appData(), templateDir.path());
        fuzz::require(initSchema(appData()), "the template store opens");
        return appData().databasePath();
    }();
    appData() = AppData{};
    resolveDataLocation(appData(), location);
    QFile::remove(appData().databasePath());
    fuzz::require(QFile::copy(templateFile, appData().databasePath()), "the store is copied");
}

void checkAddress(const QString& stored)
{
    const QString address = webAddressFor(stored);
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    fuzz::require(url.isValid(), "an opened address is valid");
    fuzz::require(scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"),
                  "only web and mail addresses are opened");
    fuzz::require(scheme == QLatin1String("mailto") || !url.host().isEmpty(), "a web address names a host");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    const QStringList fields = fuzz::utf8(data, size).split(QChar(u'\0'));
    static QTemporaryDir dir(fuzz::scratchFolder());
    freshStore(dir.path());
    {
        Database::Scope scope;
        sql(QStringLiteral("Create Table if not exists IDTABLE(id INTEGER PRIMARY KEY,[Description] TEXT , [Count] INTEGER)"));
        sql(QStringLiteral("Insert into IDTABLE ([Description],[Count]) values ('ORD',%1)").arg(sqlText(fields.value(0))));
        sql(QStringLiteral("Insert into ORD ([Order #]) values ('ORD000005')"));
        sql(QStringLiteral("Insert into GlobalParam ([field],[value]) values ('USERCOLUMNS',%1)").arg(sqlText(fields.value(1))));
        sql(QStringLiteral("Insert into TableParam ([Table],[Item],[Data]) values ('PART','DISPLAY',%1),('PART','WIDTH',%2)")
                .arg(sqlText(fields.value(2)), sqlText(fields.value(3))));
        sql(QStringLiteral("Insert into VENDOR ([Vendor],[Website],[Order Site]) values ('V',%1,%2)")
                .arg(sqlText(fields.value(4)), sqlText(fields.value(5))));
        sql(QStringLiteral("Insert into PART ([Part #],[Description]) values ('KEEP','kept')"));
    }
    const int failures = db().failureCount();

    // Start-up over what was stored: nothing fails, nothing is lost.
    appData() = AppData{};
    resolveDataLocation(appData(), dir.path());
    fuzz::require(initSchema(appData()), "the store opens");
    fuzz::require(db().failureCount() == failures, "no statement of the start-up fails");
    fuzz::require(text(QStringLiteral("Select [Description] from PART where [Part #] = 'KEEP'")) == QLatin1String("kept"),
                  "rows survive the rebuild");
    fuzz::require(text(QStringLiteral("Select count(*) from VENDOR")) == QLatin1String("1"), "vendor rows survive");
    for (const QString& table : recordTableNames()) {
        QStringList stored;
        const TableDef* def = appData().table(table);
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
    fuzz::require(text(QStringLiteral("Select count(*) from ORD where lower([Order #]) = lower(%1)").arg(sqlText(number))) == QLatin1String("0"),
                  "the number is new");
    fuzz::require(documentNumber(QStringLiteral("ORD"), text(QStringLiteral("Select [Count] from IDTABLE where [Description] = 'ORD'")).toLongLong())
                      == number,
                  "the counter holds the number drawn");

    checkAddress(text(QStringLiteral("Select [Website] from VENDOR")));
    checkAddress(text(QStringLiteral("Select [Order Site] from VENDOR")));
    fuzz::require(db().failureCount() == failures, "no statement fails");
    return 0;
}
