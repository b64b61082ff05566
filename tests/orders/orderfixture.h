#pragma once
// A small catalogue built in code: parts, assemblies with bills and tasks, vendors.
#include "support/testenv.h"

#include "data/database.h"
#include "data/settings.h"

#include <QMap>

namespace kestrum::test {

class OrdersTest : public DataStoreTest {
protected:
    // Adds a PART row; fields are column -> value (Vendor, Stock, Loss, Part Cost ...).
    void part(const QString& partNo, const QMap<QString, QString>& fields = {})
    {
        QStringList names{sqlName(QStringLiteral("Part #"))}, values{sqlText(partNo)};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            names << sqlName(it.key());
            values << sqlText(it.value());
        }
        sql(QStringLiteral("Insert into PART (%1) values (%2)").arg(names.join(','), values.join(',')));
    }
    void assembly(const QString& name, QMap<QString, QString> fields = {})
    {
        fields.insert(QStringLiteral("Type"), QStringLiteral("Assembly"));
        part(name, fields);
    }
    void line(const QString& assembly, const QString& partNo, const QString& quantity)
    {
        sql(QStringLiteral("Insert into BOM ([Assembly],[Part #],[Quantity]) values (%1,%2,%3)")
                .arg(sqlText(assembly), sqlText(partNo), sqlText(quantity)));
    }
    void task(const QString& assembly, const QString& resource, const QString& hours, const QString& rate)
    {
        sql(QStringLiteral("Insert into TASK ([Assembly],[Task #],[Task Name],[Resource],[Hours],[Rate]) values (%1,1,'Build',%2,%3,%4)")
                .arg(sqlText(assembly), sqlText(resource), sqlText(hours), sqlText(rate)));
    }
    void vendor(const QString& name, const QMap<QString, QString>& fields = {})
    {
        QStringList names{sqlName(QStringLiteral("Vendor"))}, values{sqlText(name)};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            names << sqlName(it.key());
            values << sqlText(it.value());
        }
        sql(QStringLiteral("Insert into VENDOR (%1) values (%2)").arg(names.join(','), values.join(',')));
    }
    // The document counters' table (made by the first number drawn), with one counter set.
    QString counter(const QString& name, const QString& setTo = QString())
    {
        sql("Create Table if not exists IDTABLE(id INTEGER PRIMARY KEY,[Description] TEXT , [Count] INTEGER)");
        if (!setTo.isEmpty())
            sql(QStringLiteral("Insert into IDTABLE ([Description],[Count]) values (%1,%2)").arg(sqlText(name), sqlText(setTo)));
        return sql(QStringLiteral("Select [Count] from IDTABLE where [Description] = %1").arg(sqlText(name)));
    }
    int stock(const QString& partNo)
    {
        return leadingInt(sql(QStringLiteral("Select [Stock] from PART where [Part #] = %1 order by id limit 1").arg(sqlText(partNo))));
    }
    // One text per row, the given columns joined by "|" (numbers as SQLite prints them).
    QStringList rows(const QString& statement)
    {
        const QueryRows r = db().select(statement);
        EXPECT_TRUE(r.ok) << statement.toStdString();
        QStringList out;
        for (const auto& row : r.rows)
            out << row.join(QLatin1Char('|'));
        return out;
    }
};

} // namespace kestrum::test
