#pragma once
// A data store with helpers that write parts, assemblies, bill lines and tasks directly.
#include "bom/assemblytree.h"
#include "support/testenv.h"

namespace kestrum::test {

class BomTest : public DataStoreTest {
protected:
    qint64 lastId(const QString& table)
    {
        return sql(QStringLiteral("Select max(id) from %1").arg(sqlName(table))).toLongLong();
    }
    qint64 part(const QString& number, const QString& cost = QString(), const QString& type = QStringLiteral("Part"),
                const QString& status = QStringLiteral("OK"), const QString& description = QString())
    {
        sql(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Part Cost],[Description]) values (%1,%2,%3,%4,%5)")
                .arg(sqlText(number), sqlText(type), sqlText(status), sqlText(cost), sqlText(description)));
        return lastId(QStringLiteral("PART"));
    }
    qint64 assembly(const QString& number, const QString& status = QStringLiteral("OK"))
    {
        return part(number, QString(), QStringLiteral("Assembly"), status);
    }
    qint64 line(const QString& assembly, const QString& item, const QString& partNumber, const QString& quantity = QStringLiteral("1"),
                const QString& cost = QString())
    {
        sql(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values (%1,%2,%3,%4,%5)")
                .arg(sqlText(assembly), item.isNull() ? QStringLiteral("NULL") : sqlText(item), sqlText(partNumber),
                     sqlText(quantity), sqlText(cost)));
        return lastId(QStringLiteral("BOM"));
    }
    qint64 task(const QString& assembly, const QString& resource, const QString& hours, const QString& rate)
    {
        sql(QStringLiteral("Insert into TASK ([Assembly],[Resource],[Hours],[Rate],[Total]) values (%1,%2,%3,%4,%3 * %4)")
                .arg(sqlText(assembly), sqlText(resource), hours, rate));
        return lastId(QStringLiteral("TASK"));
    }
    QString field(const QString& table, qint64 id, const QString& column)
    {
        return db().select(QStringLiteral("Select %1 from %2 where id = %3").arg(sqlName(column), sqlName(table)).arg(id)).value(0, 0);
    }
    QString partField(const QString& number, const QString& column)
    {
        return db().select(QStringLiteral("Select %1 from PART where [Part #] = %2 order by id limit 1").arg(sqlName(column), sqlText(number)))
            .value(0, 0);
    }
    void reload() { loadAssemblies(assemblyList()); }
};

} // namespace kestrum::test
