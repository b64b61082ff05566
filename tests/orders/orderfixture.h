#pragma once
// A small catalogue built in code: parts, assemblies with bills and tasks, vendors.
#include "support/testenv.h"

#include "data/database.h"
#include "data/settings.h"

#include <QMap>

#include <utility>

namespace kestrum::test {

class OrdersTest : public DataStoreTest {
protected:
    using DataStoreTest::sql;
    // Runs a statement with its values bound; it must succeed. Returns its text.
    QString sql(const QString& statement, const SqlValues& values)
    {
        Database::FailureWatch watch;
        const QString r = db().queryText(statement, values);
        EXPECT_FALSE(watch.failed()) << statement.toStdString();
        return r;
    }
    // Adds a row: each column with its value.
    void insert(const QString& table, const QList<std::pair<QString, SqlValue>>& cells)
    {
        QStringList names, marks;
        SqlValues values;
        for (const auto& [column, value] : cells) {
            names << sqlName(column);
            marks << QStringLiteral("?");
            values << value;
        }
        EXPECT_TRUE(db().exec(QStringLiteral("Insert into ") + sqlName(table) + QStringLiteral(" (") + names.join(',')
                                  + QStringLiteral(") values (") + marks.join(',') + QStringLiteral(")"),
                              values))
            << table.toStdString();
    }
    void insert(const QString& table, const QString& keyColumn, const QString& key, const QMap<QString, QString>& fields)
    {
        QList<std::pair<QString, SqlValue>> cells{{keyColumn, key}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            cells.append({it.key(), it.value()});
        insert(table, cells);
    }
    // Adds a PART row; fields are column -> value (Vendor, Stock, Loss, Part Cost ...).
    void part(const QString& partNo, const QMap<QString, QString>& fields = {})
    {
        insert(QStringLiteral("PART"), QStringLiteral("Part #"), partNo, fields);
    }
    void assembly(const QString& name, QMap<QString, QString> fields = {})
    {
        fields.insert(QStringLiteral("Type"), QStringLiteral("Assembly"));
        part(name, fields);
    }
    void line(const QString& assembly, const QString& partNo, const QString& quantity)
    {
        insert(QStringLiteral("BOM"), {{QStringLiteral("Assembly"), assembly}, {QStringLiteral("Part #"), partNo},
                                       {QStringLiteral("Quantity"), quantity}});
    }
    void task(const QString& assembly, const QString& resource, const QString& hours, const QString& rate)
    {
        insert(QStringLiteral("TASK"), {{QStringLiteral("Assembly"), assembly}, {QStringLiteral("Task #"), 1},
                                        {QStringLiteral("Task Name"), QStringLiteral("Build")}, {QStringLiteral("Resource"), resource},
                                        {QStringLiteral("Hours"), hours}, {QStringLiteral("Rate"), rate}});
    }
    void vendor(const QString& name, const QMap<QString, QString>& fields = {})
    {
        insert(QStringLiteral("VENDOR"), QStringLiteral("Vendor"), name, fields);
    }
    // The document counters' table (made by the first number drawn), with one counter set.
    QString counter(const QString& name, const QString& setTo = QString())
    {
        sql("Create Table if not exists IDTABLE(id INTEGER PRIMARY KEY,[Description] TEXT , [Count] INTEGER)");
        if (!setTo.isEmpty())
            sql(QStringLiteral("Insert into IDTABLE ([Description],[Count]) values (?,?)"), {name, setTo});
        return sql(QStringLiteral("Select [Count] from IDTABLE where [Description] = ?"), {name});
    }
    int stock(const QString& partNo)
    {
        return leadingInt(sql(QStringLiteral("Select [Stock] from PART where [Part #] = ? order by id limit 1"), {partNo}));
    }
    // One text per row, the given columns joined by "|" (numbers as SQLite prints them).
    QStringList rows(const QString& statement, const SqlValues& values = {})
    {
        const QueryRows r = db().select(statement, values);
        EXPECT_TRUE(r.ok) << statement.toStdString();
        QStringList out;
        for (const auto& row : r.rows)
            out << row.join(QLatin1Char('|'));
        return out;
    }
};

} // namespace kestrum::test
