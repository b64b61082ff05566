/*
 * Reads and writes the settings tables GlobalParam and TableParam, and holds the text parsers that
 * these and the money display rely on. Display settings are stored as comma lists with one number
 * per column; saveTableDisplay writes them in column order and loadTableDisplay assigns them back
 * by position through splitFields and leadingInt. Both writers read first and leave the file alone
 * when nothing would change. The number parsers take what a text starts with and give 0 when there
 * is no number, so a damaged entry does not stop the loading.
 */
#include "data/settings.h"

#include "data/appdata.h"
#include "data/database.h"

#include <algorithm>
#include <climits>

namespace kestrum {

namespace {
// Should a key have several rows, the one with the lowest id is taken, so reader and writer look
// at the same row.
QueryRows readGlobalParam(const QString& field)
{
    return db().select(QStringLiteral("Select [value] from GlobalParam where lower([field]) = lower(?) order by id limit 1"), {field});
}
} // namespace

// An empty stored value counts as missing when there is a default. A cleared ORDERPREFIX read with
// the default ORD therefore comes back as ORD and is stored again.
QString getGlobalParam(const QString& field, const QString& defaultValue)
{
    const QueryRows read = readGlobalParam(field);
    const QString value = read.value(0, 0);
    if (value.isEmpty() && !defaultValue.isEmpty()) {
        // Storing the default only saves asking again; a failed write was told and changes nothing.
        if (read.ok && !db().isReadOnly())
            (void)setGlobalParam(field, defaultValue);
        return defaultValue;
    }
    return value;
}

bool setGlobalParam(const QString& field, const QString& value)
{
    const QueryRows existing = readGlobalParam(field);
    if (!existing.ok)
        return false;  // a failed read must not add a second row for the key
    // A setting is written only when its value changes: an unchanged one leaves the file alone.
    if (!existing.isEmpty()) {
        // The comparison looks at the first row only, but the update has no limit and writes each
        // row of the key.
        return existing.value(0, 0) == value
            || db().exec(QStringLiteral("Update GlobalParam set [value] = ? where lower([field]) = lower(?)"), {value, field});
    }
    return db().exec(QStringLiteral("Insert into GlobalParam ([field],[value]) values (?,?)"), {field, value});
}

// Without a DISPLAY entry the definition's own visibility stays. With one, a column beyond the end
// of the list is hidden: "1,0" on three columns gives 1, 0, 0.
void loadTableDisplay(TableDef& def, const QString& table)
{
    auto read = [&](const char* item) {
        return db().select(QStringLiteral("Select [Data] from TableParam where [Table] = ? and [Item] = ? order by id limit 1"),
                           {table, QString::fromLatin1(item)})
            .value(0, 0);
    };
    const QString display = read("DISPLAY");
    if (!display.isEmpty()) {
        // The limit is at least the number of columns, so no column's number is cut off.
        const auto split = splitFields(display, 128 > def.columnCount() ? 128 : def.columnCount());
        for (int i = 0; i < def.columnCount(); ++i)
            def.columns[i].visible = qint16(i < split.count ? leadingInt(split.fields[i]) : 0);
    }
    // Widths from an earlier load are reset, so a table without a WIDTH entry ends with 0
    // throughout.
    for (auto& c : def.columns)
        c.width = 0;
    const QString width = read("WIDTH");
    if (!width.isEmpty()) {
        const auto split = splitFields(width, 128 > def.columnCount() ? 128 : def.columnCount());
        for (int i = 0; i < def.columnCount(); ++i)
            def.columns[i].width = qint16(i < split.count ? leadingInt(split.fields[i]) : 0);
    }
}

void saveTableDisplay(const TableDef& def, const QString& table)
{
    QStringList visible, widths;
    for (const auto& c : def.columns) {
        visible << QString::number(c.visible);
        widths << QString::number(c.width);
    }
    setTableParam(visible.join(QLatin1Char(',')), table, QStringLiteral("DISPLAY"));
    setTableParam(widths.join(QLatin1Char(',')), table, QStringLiteral("WIDTH"));
}

// Table and item are compared exactly here, whereas GlobalParam keys ignore case. All rows of the
// pair are read, and one that differs is enough to write them all.
void setTableParam(const QString& data, const QString& table, const QString& item)
{
    const QueryRows existing =
        db().select(QStringLiteral("Select [Data] from TableParam where [Table] = ? and [Item] = ? order by id"), {table, item});
    if (!existing.ok)
        return;
    // Starts as false when there is no row, so that a missing entry reaches the Insert.
    bool same = !existing.isEmpty();
    for (const QStringList& r : existing.rows)
        same = same && r.value(0) == data;
    if (same)
        return;
    // A failed write was told; the display settings are only a convenience.
    if (!existing.isEmpty())
        (void)db().exec(QStringLiteral("Update TableParam Set [Data] = ? where [Table] = ? and [Item] = ?"), {data, table, item});
    else
        (void)db().exec(QStringLiteral("Insert into TableParam ([Data],[Table],[Item]) values (?,?,?)"), {data, table, item});
}

// The two strings run in parallel, three letters of codes to one symbol: EUR is found at 9, and 9
// / 3 = 3 is the euro sign. An unknown code gives the amount without a symbol.
QString currencyText(const QString& amount, const QString& currencyCode)
{
    static const QString codes = QStringLiteral("AUDCADCNYEURGBPJPYUSD");
    static const QString symbols = QStringLiteral("$$\u00a5\u20ac\u00a3\u00a5$");
    // An empty code is ruled out first because indexOf finds an empty text at 0, which would pick
    // the first symbol.
    const qsizetype p = currencyCode.isEmpty() ? -1 : codes.indexOf(currencyCode);
    const QString symbol = p >= 0 ? QString(symbols[p / 3]) : QString();
    const float value = float(leadingNumber(amount));
    return symbol + QString::asprintf("%0.2f", double(value));
}

QString currencyText(const QString& amount) { return currencyText(amount, appData().currencyCode); }

// For example, a,"b,c", gives the three fields a, b,c and an empty one, with nonEmpty 3 because
// the last counts regardless. An empty text gives no field at all, and an unclosed quote makes the
// rest one field.
SplitResult splitFields(const QString& text, int maxFields)
{
    SplitResult r;
    if (text.isEmpty())
        return r;
    bool quoted = false;
    QString current;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            if (r.count < maxFields) {
                r.fields << current;
                ++r.count;
                if (!current.isEmpty())
                    ++r.nonEmpty;
            }
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The text after the last comma is the last field; when max fields are already stored it
    // replaces nothing and is dropped, so a list never holds more than max fields.
    if (r.count < maxFields) {
        r.fields << current;
        ++r.count;
        ++r.nonEmpty;
    }
    return r;
}

// Locale-independent on purpose: the program's numbers are always written with a '.'.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Codes 9 to 13 are tab, the line and page breaks and carriage return, which C skips as white
    // space too.
    while (i < n && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    // One digit on either side of the point is enough: ".5" and "5." are numbers, a lone "." gives
    // 0.
    qsizetype mantissa = digits();
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0.0;
    const qsizetype beforeExp = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if (digits() == 0)
            i = beforeExp;
    }
    return text.mid(start, i - start).toLatin1().toDouble();
}

// Stops at the first character that is not a digit, so "12.7" gives 12. Values out of range end at
// the nearest int limit.
int leadingInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    qint64 v = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        v = v * 10 + (text[i++].unicode() - '0');
        // Capping inside the loop keeps v * 10 from overflowing on long digit runs. The cap is one
        // above INT_MAX so that "-2147483648" still comes out exactly; the positive case is
        // clamped at the end.
        if (v > qint64(INT_MAX) + 1)
            v = qint64(INT_MAX) + 1;
    }
    if (negative)
        v = -v;
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

} // namespace kestrum
