/*
 * Converts local times to and from stamp text, draws prefixed document numbers from the counters
 * in IDTABLE, and stamps records with the time and user name. A draw reads the counter, looks the
 * next number up in the table that uses it, repairs a damaged or lagging counter, and stores the
 * new value before the number is returned. createNumberedRecord builds on this and rolls back its
 * own scope when an insert fails. The user name is shared state, filled by loadUserName.
 */
#include "data/stamps.h"

#include "data/appdata.h"
#include "data/currency.h"
#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"

#include <QDateTime>

#include <limits>

namespace kestrum {

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The seconds are shown in local time, so one value gives different text in another time zone;
// parseStampText reads it back under the same local rule.
QString stampText(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads each field by its fixed position and ignores the separators. It reports no error: a month
// or day out of range becomes 1, a time field out of range 0, so "2024-13-05" is read as 5 January
// 2024. Use isValidStampText first where a wrong date must be refused. Day 31 passes for each
// month: "2024-02-31" is 1 February plus 30 days, 2 March.
qint64 parseStampText(const QString& text)
{
    auto field = [&](int from, int length) { return leadingInt(text.mid(from, length)); };
    int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    if (hour < 0 || hour > 23) hour = 0;
    if (minute < 0 || minute > 59) minute = 0;
    if (second < 0 || second > 59) second = 0;
    // A year written with leading zeros, such as "0024", is taken as 2024.
    if (year < 100) year += 2000;
    // A day past the end of its month rolls over into the next month.
    const QDate date = QDate(year, month, 1).addDays(day - 1);
    return QDateTime(date, QTime(hour, minute, second)).toSecsSinceEpoch();
}

bool isValidStampText(const QString& text)
{
    // Date and time apart: a local time that a clock change skips is still a typed time.
    const QString t = text.trimmed();
    if (t.size() < 10 || !QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
        return false;
    const QString time = t.mid(10);
    // The length of the rest picks the format: 6 is a blank and HH:mm, 9 a blank and HH:mm:ss.
    // Another length fails, so "2024-05-01 9:30", with 5 characters after the date, is refused.
    return time.isEmpty() || (time.size() == 6 && time[0] == QLatin1Char(' ') && QTime::fromString(time.mid(1), QStringLiteral("HH:mm")).isValid())
        || (time.size() == 9 && time[0] == QLatin1Char(' ') && QTime::fromString(time.mid(1), QStringLiteral("HH:mm:ss")).isValid());
}

QString userName() { return appData().userName; }

// The database object is given the same name, so both must be set together when the name changes.
void loadUserName()
{
    appData().userName = UserSettings::readText(QString::fromLatin1(kUserNameKey), QStringLiteral("User"));
    db().setUser(appData().userName);
}

QString documentNumber(const QString& prefix, qint64 value)
{
    // Six is a minimum width, not a limit: PO with 42 gives PO000042, with 1234567 it gives
    // PO1234567.
    return prefix + QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

namespace {
// Ties a counter to the table and column its numbers are stored in, so that a counter can be
// compared with the numbers in use.
struct NumberedTable {
    const char* counter;
    const char* table;
    const char* column;
};
const NumberedTable kNumberedTables[] = {
    {"ORD", "ORD", "Order #"}, {"PO", "PO", "PO #"}, {"CUSTOMER", "CUSTOMER", "CO #"}};

// Null for a counter without an entry; its numbers are then drawn without a look at any table.
const NumberedTable* numberedTable(const QString& counter)
{
    for (const NumberedTable& t : kNumberedTables)
        if (counter.compare(QLatin1String(t.counter), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The largest value among the table's numbers written as the prefix and digits; 0 when there
// are none. False when the read failed or the value is past what a counter can hold.
bool highestIssued(const NumberedTable& t, const QString& prefix, qint64& highest)
{
    const QString column = sqlName(QLatin1String(t.column));
    // The digits after the prefix without leading zeros: PO000042 gives 42. Sorted by length first
    // and then as text, such strings come in numeric order (100 before 99) without being
    // converted, so very long ones sort correctly too.
    const QString digits = QStringLiteral("ltrim(substr(") + column + QStringLiteral(", ?), '0')");
    const qint64 length = prefix.size();
    // Only numbers with the prefix, in either case, and nothing but digits after it are looked at.
    // The values follow the order of the placeholders; for the prefix PO they are 3, 2, PO, 2, 3,
    // 3, 3.
    const QueryRows rows = db().select(QStringLiteral("Select ") + digits + QStringLiteral(" from ") + sqlName(QLatin1String(t.table))
                                           + QStringLiteral(" where lower(substr(") + column + QStringLiteral(", 1, ?)) = lower(?) and length(")
                                           + column + QStringLiteral(") > ? and substr(") + column
                                           + QStringLiteral(", ?) not glob '*[^0-9]*' order by length(") + digits + QStringLiteral(") desc, ")
                                           + digits + QStringLiteral(" desc limit 1"),
                                       {length + 1, length, prefix, length, length + 1, length + 1, length + 1});
    if (!rows.ok)
        return false;
    const QString text = rows.value(0, 0);
    // Empty when no number matches, and also when the digits found are all zeros, as in PO000000.
    if (text.isEmpty()) {
        highest = 0;
        return true;
    }
    bool ok = false;
    highest = text.toLongLong(&ok);
    return ok;
}
} // namespace

QString nextDocumentNumber(const QString& counter, const QString& prefixKey, const QString& defaultPrefix)
{
    Database::Scope scope;
    (void)db().exec(QStringLiteral("Create Table if not exists IDTABLE(id INTEGER PRIMARY KEY,[Description] TEXT , [Count] INTEGER)"));
    // If a counter has several rows, the one with the lowest id is read; the update below goes by
    // description and so brings them all to the same value.
    const QueryRows read = db().select(QStringLiteral("Select [Count] from IDTABLE where [Description] = ? order by id limit 1"), {counter});
    if (!read.ok)
        return {};
    bool readable = true;
    qint64 count = 0;
    // A new counter starts at 0, so its first number is 1 unless the table already holds that one.
    if (read.isEmpty()) {
        if (!db().exec(QStringLiteral("Insert into IDTABLE ([Description],[Count]) values (?,0)"), {counter}))
            return {};
    } else {
        count = read.value(0, 0).trimmed().toLongLong(&readable);
    }
    const QString prefix = getGlobalParam(prefixKey, defaultPrefix);
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    // A counter that cannot go on (unreadable, negative, at its largest value) or that is behind
    // its table would issue a number that exists: numbering then continues after the highest one.
    bool repair = !readable || count < 0 || count == kLargest;
    // The sum is left out when a repair is due, since adding 1 to the largest value would
    // overflow.
    qint64 n = repair ? 0 : count + 1;
    const NumberedTable* table = numberedTable(counter);
    if (table && !repair) {
        // One lookup of the next number is enough to notice a counter that has fallen behind; the
        // search for the highest number is kept for the repair. When the lookup fails, no number
        // is issued.
        const QueryRows taken = rowsByKey(QLatin1String(table->table), QLatin1String(table->column), documentNumber(prefix, n),
                                          {QStringLiteral("id")});
        if (!taken.ok)
            return {};
        repair = !taken.isEmpty();
    }
    if (repair) {
        qint64 highest = 0;
        if (table && !highestIssued(*table, prefix, highest))
            highest = kLargest;  // unreadable or past the largest counter: nothing safe to issue
        // A readable count above the highest number found stays the base, so a repair does not
        // step back. One at the largest value is ignored, or the counter could not go on.
        if (readable && count > highest && count < kLargest)
            highest = count;
        // Also reached when the largest possible number is itself in use; adding 1 to it would
        // overflow.
        if (highest == kLargest) {
            messageBox(QStringLiteral("No new number can be drawn from the counter %1: the numbers in use cannot be read or no larger "
                                      "number exists.").arg(counter),
                       QStringLiteral("Document Number"), MsgButtons::Ok, MsgIcon::Warning);
            return {};
        }
        // With the counter at 41 and PO000042 and PO000057 in the table, 42 is taken, the highest
        // is 57 and the next number is 58.
        n = highest + 1;
        messageBox(QStringLiteral("The counter %1 was damaged or behind its numbers and has been repaired; the next number is %2.")
                       .arg(counter, documentNumber(prefix, n)),
                   QStringLiteral("Document Number"), MsgButtons::Ok, MsgIcon::Information);
    }
    if (!db().exec(QStringLiteral("Update IDTABLE set [Count] = ? where [Description] = ?"), {n, counter})) {
        scope.rollback();
        return {};
    }
    // Said with every number drawn from the last million, long before the counter runs out and
    // every new document is refused.
    constexpr qint64 kWarnLeft = 1000000;
    if (kLargest - n <= kWarnLeft)
        messageBox(QStringLiteral("The counter %1 has only %2 numbers left; once they are used no new document of its kind "
                                  "can be numbered.")
                       .arg(counter)
                       .arg(kLargest - n),
                   QStringLiteral("Document Number"), MsgButtons::Ok, MsgIcon::Warning);
    return documentNumber(prefix, n);
}

void stampRecord(const QString& table, qint64 id, bool isNew)
{
    // Taken once, so that Created and Updated of a new record are equal.
    const QString now = nowText();
    Cells cells;
    if (isNew)
        cells.append({QStringLiteral("Created"), now});
    cells.append({QStringLiteral("Updated"), now});
    cells.append({QStringLiteral("User"), userName()});
    (void)updateById(table, id, cells);
}

QString createNumberedRecord(const QString& table)
{
    const QString t = table.toUpper();
    QString counter, key, prefix, column;
    if (t == QLatin1String("PO")) {
        counter = key = QStringLiteral("PO");
        key = QStringLiteral("POPREFIX");
        prefix = QStringLiteral("PO");
        column = QStringLiteral("PO #");
    } else if (t == QLatin1String("CUSTOMER")) {
        counter = QStringLiteral("CUSTOMER");
        key = QStringLiteral("COPREFIX");
        prefix = QStringLiteral("CO");
        column = QStringLiteral("CO #");
    } else {
        // Another table leaves before the scope opens, so no counter is touched.
        return {};
    }
    Database::Scope scope(QStringLiteral("Add record"));
    const QString number = nextDocumentNumber(counter, key, prefix);
    if (number.isEmpty())
        return {};
    const QString now = nowText();
    Cells cells{{column, number}, {QStringLiteral("Created"), now}, {QStringLiteral("Updated"), now}, {QStringLiteral("User"), userName()}};
    // A purchase order is written in the data set's currency, the one its lines are costed in.
    if (t == QLatin1String("PO"))
        cells.append({QStringLiteral("Currency"), datasetCurrency()});
    // The line is inserted only after the record went in; either failure leaves added false.
    const bool added = insertRecord(t, cells) > 0
        && insertRecord(QStringLiteral("POITEMS"), {{QStringLiteral("PO #"), number}, {QStringLiteral("Item"), 1}, {QStringLiteral("Quantity"), 1}}) > 0;
    // The record and its first line go together, or neither does.
    if (!added) {
        scope.rollback();
        return {};
    }
    return number;
}

} // namespace kestrum
