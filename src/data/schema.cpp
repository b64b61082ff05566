/*
 * Settles where the data lives and brings the database there to the layout the program expects.
 * resolveDataLocation turns a folder or server address into paths and hands one to Database;
 * initSchema works on that path, so it has to run afterwards. Column arrays become TableDefs,
 * which receive user columns, are matched against the stored tables, get their display settings
 * and end up in AppData::tables. A table whose columns differ is rebuilt through a copy called
 * sql_temp, and a copy found left over is renamed so that its rows survive. A read-only database
 * passes through the same reading steps without the creating ones.
 */
#include "data/schema.h"

#include "data/buildconfig.h"
#include "data/database.h"
#include "data/engine.h"
#include "data/history.h"
#include "data/purchasingtables.h"
#include "data/settings.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"

#include <QDir>
#include <QStandardPaths>

namespace kestrum {

namespace {
// One built-in column. The name serves as the stored column name, and type goes unchanged into the
// Create Table text. The remaining three values are only passed on to addColumnDef; a kind of -1
// is also what ensureTable gives to stored columns it does not know.
struct Col {
    const char* name;
    const char* type;
    int kind;
    int visible;
    int readOnly;
};

// Stamp columns close every table that carries them.
#define STAMPS {"Created", "TEXT", 14, 0, 1}, {"Updated", "TEXT", 14, 0, 1}, {"User", "TEXT", 1, 0, 1}

// The order of entries is the order of the stored columns, and ensureTable compares the two
// position by position. Moving or adding an entry therefore rebuilds the table in each existing
// database when it is next opened. A renamed entry starts out empty, while the old column stays
// behind the known ones with its data.
const Col kBom[] = {
    {"Assembly", "TEXT", -1, 0, 1}, {"Item", "INTEGER", -1, 1, 0}, {"Part #", "TEXT", 21, 1, 0},
    {"Quantity", "INTEGER", -1, 1, 0}, {"Reference Designator", "TEXT", -1, 1, 0},
    {"Picture", "TEXT", 7, 1, 0}, {"Description", "TEXT", 2, 1, 0}, {"Part Cost", "TEXT", 2, 1, 0},
    {"Extended", "REAL", 20, 1, 0}, {"Comments", "TEXT", 2, 0, 0}, STAMPS};
// Types matter beyond the file: toServerDialect stores INTEGER as numeric and REAL as double
// precision, while a TEXT column such as Part Cost stays text and needs converting before the
// server can compute with it.
const Col kPart[] = {
    {"Part #", "TEXT", 21, 1, 0}, {"Type", "TEXT", -1, 1, 1}, {"Status", "TEXT", -1, 1, 0},
    {"Picture", "TEXT", 7, 1, 0}, {"Description", "TEXT", 2, 1, 0},
    {"Approved Part #", "TEXT", -1, 0, 0}, {"Vendor Part #", "TEXT", 21, 1, 0},
    {"Vendor", "TEXT", 13, 1, 0}, {"Manufacturer", "TEXT", 13, 0, 0}, {"Part Cost", "TEXT", -1, 0, 0},
    {"Make/Buy", "TEXT", -1, 0, 0}, {"Document", "TEXT", 3, 0, 0}, {"Category", "TEXT", -1, 0, 0},
    {"Loss", "REAL", -1, 0, 0}, {"Stock", "INTEGER", 39, 0, 0}, {"Used On", "TEXT", 18, 0, 0},
    {"Sales Price", "REAL", 20, 0, 0}, {"Comments", "TEXT", 2, 0, 0}, STAMPS};
const Col kTask[] = {
    {"Assembly", "TEXT", -1, 1, 0}, {"Task #", "INTEGER", -1, 1, 0}, {"Task Name", "TEXT", -1, 1, 0},
    {"Description", "TEXT", 2, 1, 0}, {"Resource", "TEXT", 1, 1, 0}, {"Hours", "REAL", -1, 1, 0},
    {"Rate", "REAL", 20, 1, 0}, {"Total", "REAL", 20, 1, 0}, {"Comments", "TEXT", 2, 0, 0}, STAMPS};
const Col kVendor[] = {
    {"Vendor", "TEXT", 13, 1, 0}, {"Category", "TEXT", -1, 1, 0}, {"Type", "TEXT", -1, 1, 0},
    {"Website", "TEXT", 4, 1, 0}, {"Order Site", "TEXT", 4, 1, 0}, {"Logo", "TEXT", 7, 1, 0},
    {"Phone", "TEXT", 27, 1, 0}, {"Contact", "TEXT", 1, 1, 0}, {"E-Mail", "TEXT", 29, 1, 0},
    {"Fax", "TEXT", 28, 0, 0}, {"Address", "TEXT", 30, 1, 0}, {"Country", "TEXT", -1, 1, 0},
    {"Currency", "TEXT", 20, 0, 0}, {"Comments", "TEXT", 2, 0, 0}, STAMPS};
const Col kOrd[] = {
    {"Order #", "TEXT", 21, 1, 1}, {"Part #", "TEXT", 21, 1, 1}, {"Status", "TEXT", -1, 1, 0},
    {"Description", "TEXT", 2, 1, 1}, {"Quantity", "INTEGER", -1, 1, 1}, {"Need-By", "TEXT", 14, 1, 0},
    {"Target Parts", "REAL", 20, 1, 0}, {"Target Labor", "REAL", 20, 1, 0},
    {"Target Total", "REAL", 20, 1, 0}, {"Actual Parts", "REAL", 20, 1, 0},
    {"Actual Labor", "REAL", 20, 1, 0}, {"Actual Total", "REAL", 20, 1, 0},
    {"Comments", "TEXT", 2, 0, 0}, STAMPS};
// The amounts here are TEXT, where kOrd uses REAL. Changing a type in these arrays reaches new or
// rebuilt tables only, because ensureTable compares names and not types.
const Col kPo[] = {
    {"PO #", "TEXT", 21, 1, 1}, {"Order #", "TEXT", 21, 1, 1}, {"Status", "TEXT", -1, 1, 0},
    {"Vendor", "TEXT", 13, 1, 0}, {"Contact", "TEXT", 1, 1, 0}, {"Phone", "TEXT", 27, 1, 0},
    {"E-Mail", "TEXT", 29, 1, 0}, {"Fax", "TEXT", 28, 1, 0}, {"Address", "TEXT", 30, 1, 0},
    {"Country", "TEXT", -1, 1, 0}, {"Currency", "TEXT", 20, 1, 0}, {"Method", "TEXT", -1, 1, 0},
    {"Terms", "TEXT", 2, 1, 0}, {"Due Date", "TEXT", 14, 1, 0}, {"Shipping Method", "TEXT", 15, 1, 0},
    {"Tracking #", "TEXT", 21, 1, 0}, {"Sub-Total", "TEXT", 20, 1, 0}, {"Tax", "TEXT", 37, 1, 0},
    {"Shipping Cost", "TEXT", 20, 1, 0}, {"Total", "TEXT", 20, 1, 0}, {"Comments", "TEXT", 2, 0, 0},
    STAMPS};
const Col kCustomer[] = {
    {"CO #", "TEXT", 21, 1, 1}, {"Order #", "TEXT", 21, 1, 0}, {"Status", "TEXT", -1, 1, 0},
    {"Customer", "TEXT", 1, 1, 0}, {"Contact", "TEXT", 1, 1, 0}, {"Phone", "TEXT", 27, 1, 0},
    {"E-Mail", "TEXT", 29, 1, 0}, {"Fax", "TEXT", 28, 1, 0}, {"Address", "TEXT", 30, 1, 0},
    {"Country", "TEXT", -1, 1, 0}, {"Currency", "TEXT", 20, 1, 0}, {"Terms", "TEXT", 2, 1, 0},
    {"Promise Date", "TEXT", 14, 1, 0}, {"Ship Date", "TEXT", 14, 1, 0},
    {"Shipping Method", "TEXT", 15, 1, 0}, {"Tracking #", "TEXT", 21, 1, 0},
    {"Sub-Total", "TEXT", 20, 1, 0}, {"Tax", "TEXT", 37, 1, 0}, {"Shipping Cost", "TEXT", 20, 1, 0},
    {"Total", "TEXT", 20, 1, 0}, {"Comments", "TEXT", 2, 1, 0}, STAMPS};
// This table and kWorkOrder end without the stamp columns, so a statement that writes Created,
// Updated or User has no such standard column to address in them.
const Col kPoItems[] = {
    {"Order #", "TEXT", -1, 0, 1}, {"PO #", "TEXT", -1, 0, 1}, {"Item", "INTEGER", -1, 1, 0},
    {"Quantity", "INTEGER", -1, 1, 0}, {"Part #", "TEXT", -1, 1, 0}, {"Description", "TEXT", 1, 1, 0},
    {"Cost", "REAL", 20, 1, 0}, {"Extended", "REAL", 20, 1, 0}, {"Status", "TEXT", -1, 1, 0}};
const Col kWorkOrder[] = {
    {"Order #", "TEXT", -1, 0, 1}, {"Resource", "TEXT", -1, 1, 1}, {"Rate", "REAL", -1, 1, 1},
    {"Target Hours", "REAL", -1, 1, 1}, {"Actual Hours", "REAL", -1, 1, 0},
    {"Total", "REAL", -1, 1, 0}, {"Comments", "TEXT", -1, 1, 0}};
#undef STAMPS

// N is deduced from the array itself, so there is no separate count to keep in step when an entry
// is added.
template <size_t N>
void addAll(TableDef& def, const Col (&cols)[N])
{
    for (const Col& c : cols)
        addColumnDef(def, QString::fromLatin1(c.name), QString::fromLatin1(c.type), c.kind, c.visible,
                     c.readOnly);
}

// The result can stand as a column list in a Select or Insert. No names give an empty text, which
// is not a valid list; ensureTable skips its Insert in that case.
QString bracketedList(const QStringList& names)
{
    QStringList out;
    for (const auto& n : names)
        out << sqlName(n);
    return out.join(QLatin1Char(','));
}
} // namespace

// The name is matched in upper case, so "po" and "PO" give the same definition. An unknown name is
// no error: the result then carries the name and no columns.
TableDef standardTableDef(const QString& table)
{
    TableDef def;
    def.name = table.toUpper();
    if (def.name == "BOM") addAll(def, kBom);
    else if (def.name == "PART") addAll(def, kPart);
    else if (def.name == "TASK") addAll(def, kTask);
    else if (def.name == "VENDOR") addAll(def, kVendor);
    else if (def.name == "ORD") addAll(def, kOrd);
    else if (def.name == "PO") addAll(def, kPo);
    else if (def.name == "CUSTOMER") addAll(def, kCustomer);
    else if (def.name == "POITEMS") addAll(def, kPoItems);
    else if (def.name == "WORKORDER") addAll(def, kWorkOrder);
    return def;
}

namespace {
// A chosen folder in the form kept: '/' separators, no trailing '/'.
QString normalizedFolder(const QString& location)
{
    QString folder = QDir::fromNativeSeparators(location);
    // Stops at one character so that the root "/" is not emptied. "/data//" loses both slashes and
    // becomes "/data", to which the callers append their own separator.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
} // namespace

// The Kestrum folder name is spelled here and again in resolveDataLocation. Changing only one
// would make the two disagree about where a location's database is.
QString databaseOfLocation(const QString& location)
{
    if (isServerLocation(location))
        return location;
    return normalizedFolder(location) + QStringLiteral("/Kestrum/BOM.db");
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Field names are the keys stored in GlobalParam, spelling included: with a changed one,
// the value an existing database holds would no longer be found.
const QList<QPair<QString, QString>>& defaultSettings()
{
    // Built-in keys are empty unless given at build time: an empty one is not written.
    static const QList<QPair<QString, QString>> settings = {
        {QStringLiteral("ORDERPREFIX"), QStringLiteral("ORD")},
        {QStringLiteral("POPREFIX"), QStringLiteral("PO")},
        {QStringLiteral("COPREFIX"), QStringLiteral("CO")},
        {QStringLiteral("NewarkAPIKey"), QStringLiteral(KESTRUM_DEFAULT_NEWARK_KEY)},
        {QStringLiteral("OctapartAPIKey"), QStringLiteral(KESTRUM_DEFAULT_OCTOPART_KEY)},
        {QStringLiteral("Currency"), QStringLiteral("USD")},
    };
    return settings;
}

// The first source that gives a location wins: the override, the per-user value, the documents
// folder, then the home folder. Only a location found by the last two is written back, so an
// override leaves the stored value untouched.
void resolveDataLocation(AppData& app, const QString& overrideLocation)
{
    QString location = overrideLocation;
    if (location.isEmpty()) {
        location = UserSettings::readText(QString::fromLatin1(kDataLocationKey));
        if (location.isEmpty()) {
            location = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (location.isEmpty())
                location = QDir::homePath();
            QDir().mkpath(location);
            UserSettings::writeText(QString::fromLatin1(kDataLocationKey), location);
        }
    }
    // Cleared before the test so that going from a server back to a folder does not leave the old
    // address in force.
    app.serverAddress.clear();
    if (isServerLocation(location)) {
        // The tables live on the server; documents and pictures stay files, in a shared folder.
        app.serverAddress = location;
        // The shared folder comes from the user settings even when the server address came as an
        // override. Falling back to the documents folder is not written back here, unlike above.
        location = UserSettings::readText(QString::fromLatin1(kSharedFilesKey));
        if (location.isEmpty())
            location = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (location.isEmpty())
            location = QDir::homePath();
    }
    // Normalized before the comparison below; otherwise a trailing slash alone would look like a
    // different data set and discard the user columns in memory.
    location = normalizedFolder(location);
    const QString folder = location + QStringLiteral("/Kestrum");
    if (folder != app.dataFolder)
        app.userColumns = UserColumnList{};  // the new data set's own list is read by initSchema
    app.dataLocation = location;
    app.dataFolder = folder;
    // Creates the missing parent folders too, so that a new database file has a folder to go into.
    QDir().mkpath(app.dataFolder);
    Database::instance().setPath(app.databasePath());
}

// The id column is added here and is not part of def.columns, just as tableColumns leaves it out.
// Because of "if not exists", a table already there with other columns counts as success;
// ensureTable therefore drops the old one first.
bool createTable(const TableDef& def)
{
    QString sql = QStringLiteral("Create Table if not exists %1 (id INTEGER PRIMARY KEY").arg(sqlName(def.name));
    for (const auto& c : def.columns)
        sql += QStringLiteral(",%1 %2").arg(sqlName(c.name), c.type);
    sql += QLatin1Char(')');
    return db().exec(sql);
}

int tableColumns(const QString& table, QStringList& names, QStringList* types)
{
    names.clear();
    if (types)
        types->clear();
    const QueryRows rows = db().select(QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(table)));
    if (!rows.ok || rows.isEmpty())
        return -1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString name = rows.value(r, QStringLiteral("name"));
        // Names and types are appended together, so the same index fits both lists.
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) {
            names << name;
            if (types)
                *types << rows.value(r, QStringLiteral("type"));
        }
    }
    return int(names.size());
}

// An empty result means that there was no leftover or that it could not be renamed.
QString keepLeftoverTempTable()
{
    QStringList names;
    if (tableColumns(QStringLiteral("sql_temp"), names) < 0)
        return {};
    QString kept;
    // Looks for the first free number: with sql_temp_kept_1 and sql_temp_kept_2 present, the rows
    // go to sql_temp_kept_3.
    for (int i = 1;; ++i) {
        kept = QStringLiteral("sql_temp_kept_%1").arg(i);
        QStringList ignored;
        if (tableColumns(kept, ignored) < 0)
            break;
    }
    // If the rename fails, sql_temp stays where it is. A rebuild then fails at its first step,
    // since that creates sql_temp without "if not exists", and the old rows are not overwritten.
    if (!db().exec(QStringLiteral("ALTER TABLE sql_temp RENAME TO %1").arg(sqlName(kept))))
        return {};
    messageBox(QStringLiteral("Rows left by an interrupted table rebuild were kept in the table ") + kept,
               QStringLiteral("Data Base"), MsgButtons::Ok, MsgIcon::Information);
    return kept;
}

// Compares the stored columns with a target made of the definition plus the unknown stored ones.
// With A, B defined and A, X, B stored, the target is A, B, X and the table is rebuilt; with A, B,
// X stored nothing happens.
bool ensureTable(const TableDef& def, const QStringList& dropped)
{
    QStringList stored, storedTypes;
    const int n = tableColumns(def.name, stored, &storedTypes);
    if (n < 1) {
        return createTable(def);
    }
    // Columns the program does not know (added with another tool, or by a newer version) stay,
    // after the known ones; only a column the user deleted in the Column Manager goes.
    TableDef target = def;
    // The unknown columns go into the local target only. The caller's definition does not get
    // them, so they stay in the database without appearing in AppData::tables.
    for (int i = 0; i < n; ++i)
        if (!def.hasColumn(stored[i]) && !dropped.contains(stored[i], Qt::CaseInsensitive))
            addColumnDef(target, stored[i], storedTypes[i].isEmpty() ? QStringLiteral("TEXT") : storedTypes[i], -1, 0, 0);
    // The count is compared first, which keeps the index into target.columns within range in the
    // loop below.
    bool same = n == target.columnCount();
    for (int i = 0; same && i < n; ++i)
        same = stored[i].compare(target.columns[i].name, Qt::CaseInsensitive) == 0;
    if (same)
        return true;

    Database::Scope scope;
    // Frees the name sql_temp, which the first step is about to create.
    keepLeftoverTempTable();
    // Only columns found on both sides can be copied back. One the user deleted is missing from
    // the target, and a newly defined one stays NULL in the old rows.
    QStringList kept;
    for (const auto& name : stored)
        if (target.hasColumn(name))
            kept << name;
    // Each step must succeed before the next may drop anything; otherwise nothing changes.
    auto step = [&](const QString& sql) {
        return db().exec(sql);
    };
    // The temporary copy takes every stored column, including those about to go, so that a copy
    // left by an interruption is complete.
    const QString all = bracketedList(stored);
    // The old ids travel along so the rows come back in their order on any engine.
    // The copy keeps each column's type (a server refuses text in a numeric column).
    const QString table = sqlName(def.name), keptList = bracketedList(kept);
    // The chain stops at the first failure: the old table goes only after it has been copied, and
    // the copy only after its rows are back. The Insert does not name id, so rows are numbered
    // afresh in their old order; ids 3, 7 and 9 become 1, 2 and 3. An id remembered elsewhere does
    // not survive a rebuild.
    const bool done = step(QStringLiteral("Create Table sql_temp as Select id,") + all + QStringLiteral(" from ") + table + QLatin1Char(';'))
        && step(QStringLiteral("Drop Table ") + table)
        && createTable(target)
        && (kept.isEmpty()
            || step(QStringLiteral("Insert into ") + table + QStringLiteral(" (") + keptList + QStringLiteral(") Select ") + keptList
                    + QStringLiteral(" from sql_temp order by id;")))
        && step(QStringLiteral("Drop Table sql_temp;"));
    if (!done)
        scope.rollback();
    return done;
}

// Only an unusable database gives false. A table or index that cannot be created does not stop the
// opening, and its definition is still added to app.tables.
bool initSchema(AppData& app, QString* failure)
{
    // Declared outside the block so that the busy guard has ended before a message box can open.
    Database::Usability usable;
    {
        BusyGuard busy;  // a lock held by another program is waited for here, once
        usable = db().checkUsable();
    }
    if (!usable.usable) {
        // A server address is shown without its password, and so is anything the reason repeats.
        const QString text = QStringLiteral("The database %1 cannot be used: %2")
                                 .arg(QDir::toNativeSeparators(displayLocation(db().path())), withoutPasswords(usable.reason, db().path()));
        if (failure)
            *failure = text;
        else
            messageBox(text, QStringLiteral("Data Base"), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    const bool writable = !usable.readOnly;
    if (writable) {
        // The results are ignored because mkdir also reports false for a folder that already
        // exists, which is the usual case.
        QDir().mkdir(app.documentsFolder());
        QDir().mkdir(app.picturesFolder());
    }
    Database::Scope scope;
    // Both parameter tables have to exist before loadTableDisplay and getGlobalParam read them
    // further down.
    if (writable) {
        (void)db().exec(QStringLiteral("Create Table if not exists GlobalParam (id INTEGER PRIMARY KEY,[field] TEXT , [value] TEXT)"));
        (void)db().exec(QStringLiteral("Create Table if not exists TableParam (id integer primary key,[Table] TEXT,[Item] TEXT,[Data] TEXT)"));
        // ensureTable looks for a leftover only when it rebuilds something, so one from an earlier
        // run is looked for here in any case.
        keepLeftoverTempTable();
    }
    loadUserColumns(app.userColumns);
    const QList<UserColumn> dropped = droppedUserColumns();
    app.tables.clear();
    for (const QString& name : recordTableNames()) {
        TableDef def = standardTableDef(name);
        // User columns must join the definition before ensureTable, which would otherwise treat
        // them as unknown, and before loadTableDisplay, which assigns its values by position.
        if (userColumnTableNames().contains(name))
            applyUserColumns(app.userColumns, def);
        // A read-only file is shown as it is: nothing is created or rebuilt.
        QStringList droppedHere;
        for (const UserColumn& d : dropped)
            if (d.table == name)
                droppedHere << d.name;
        // The note of a deleted column is dropped only once the table is in order. After a failed
        // rebuild the column is still stored, and the note lets the next opening try again.
        if (writable && ensureTable(def, droppedHere) && !droppedHere.isEmpty())
            forgetDroppedUserColumns(name);
        loadTableDisplay(def, name);
        app.tables.append(def);
    }
    // Runs after the loop because dropping a table in a rebuild drops its indexes with it; they
    // are created again here.
    if (writable) {
        // Bills, tasks and parts are looked up by lower() of these names, and document numbers
        // are checked against their tables; without these indexes each of those reads a whole table.
        for (const char* index : {"BOM_Assembly_ci on BOM (lower([Assembly]))", "BOM_Part_ci on BOM (lower([Part #]))",
                                  "PART_Part_ci on PART (lower([Part #]))", "TASK_Assembly_ci on TASK (lower([Assembly]))",
                                  "ORD_Order_ci on ORD (lower([Order #]))", "PO_PO_ci on PO (lower([PO #]))",
                                  "CUSTOMER_CO_ci on CUSTOMER (lower([CO #]))"})
            (void)db().exec(QStringLiteral("Create Index if not exists ") + QLatin1String(index));
        (void)ensurePurchasingTables();
    }
    // Reading is what stores a missing default: getGlobalParam writes it unless the database is
    // read-only. The currency is also kept in app, where currencyText picks it up.
    for (const auto& [field, value] : defaultSettings()) {
        const QString read = getGlobalParam(field, value);
        if (field == QLatin1String("Currency"))
            app.currencyCode = read;
    }
    // From here on every change is recorded (a read-only file records nothing: it takes none).
    if (writable && ensureHistory())
        purgeHistory();
    else
        db().setRecordedTables({});
    return true;
}

} // namespace kestrum
