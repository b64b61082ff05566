#include "data/stamps.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/settings.h"
#include "platform/usersettings.h"

#include <QDateTime>

namespace kestrum {

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString stampText(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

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
    if (year < 100) year += 2000;
    // A day past the end of its month rolls over into the next month.
    const QDate date = QDate(year, month, 1).addDays(day - 1);
    return QDateTime(date, QTime(hour, minute, second)).toSecsSinceEpoch();
}

QString userName() { return appData().userName; }

void loadUserName()
{
    appData().userName = UserSettings::readText(QString::fromLatin1(kUserNameKey), QStringLiteral("User"));
}

QString documentNumber(const QString& prefix, qint64 value)
{
    return prefix + QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

QString nextDocumentNumber(const QString& counter, const QString& prefixKey, const QString& defaultPrefix)
{
    Database::Scope scope;
    db().queryText(QStringLiteral("Create Table if not exists IDTABLE(id INTEGER PRIMARY KEY,[Description] TEXT , [Count] INTEGER)"));
    const QString read = db().queryText(
        QStringLiteral("Select [Count] from IDTABLE where [Description] = %1 order by id limit 1").arg(sqlText(counter)));
    if (db().lastFailed())
        return {};
    qint64 n = 1;
    if (read.isEmpty()) {
        db().queryText(QStringLiteral("Insert into IDTABLE ([Description],[Count]) values (%1,0)").arg(sqlText(counter)));
    } else {
        n = read.toLongLong() + 1;
        if (n < 1)
            n = qint64(leadingNumber(read)) + 1;
    }
    db().queryText(QStringLiteral("Update IDTABLE set [Count] = %1 where [Description] = %2")
                       .arg(QString::number(n), sqlText(counter)));
    if (db().lastFailed()) {
        scope.rollback();
        return {};
    }
    return documentNumber(getGlobalParam(prefixKey, defaultPrefix), n);
}

void stampRecord(const QString& table, qint64 id, bool isNew)
{
    const QString now = sqlText(nowText());
    const QString created = isNew ? QStringLiteral("[Created] = %1, ").arg(now) : QString();
    db().queryText(QStringLiteral("Update %1 set %2[Updated] = %3, [User] = %4 where id = %5")
                       .arg(sqlName(table), created, now, sqlText(userName()), QString::number(id)));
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
        return {};
    }
    Database::Scope scope;
    const QString number = nextDocumentNumber(counter, key, prefix);
    if (number.isEmpty())
        return {};
    const QString now = sqlText(nowText());
    db().queryText(QStringLiteral("Insert into %1 (%2,[Created],[Updated],[User]) values (%3,%4,%4,%5)")
                       .arg(sqlName(t), sqlName(column), sqlText(number), now, sqlText(userName())));
    db().queryText(QStringLiteral("Insert into POITEMS ([PO #],[Item],[Quantity]) values (%1,1,1)").arg(sqlText(number)));
    return number;
}

} // namespace kestrum
