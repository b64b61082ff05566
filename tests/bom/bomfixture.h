#pragma once
// A data store with helpers that write parts, assemblies, bill lines and tasks directly.
#include "bom/assemblytree.h"
#include "support/testenv.h"

namespace kestrum::test {

class BomTest : public DataStoreTest {
protected:
    qint64 lastId(const QString& table)
    {
        return sql(u"Select max(id) from %1"_s.arg(sqlName(table))).toLongLong();
    }
    // A PART row; name the fields that matter: part({.number = u"R1"_s, .cost = u"0.5"_s}).
    struct PartRow {
        QString number{};
        QString cost{};
        QString type = u"Part"_s;
        QString status = u"OK"_s;
        QString description{};
    };
    qint64 part(const PartRow& row)
    {
        sql(u"Insert into PART ([Part #],[Type],[Status],[Part Cost],[Description]) values (%1,%2,%3,%4,%5)"_s
                .arg(sqlText(row.number), sqlText(row.type), sqlText(row.status), sqlText(row.cost), sqlText(row.description)));
        return lastId(u"PART"_s);
    }
    qint64 part(const QString& number, const QString& cost = QString()) { return part(PartRow{.number = number, .cost = cost}); }
    qint64 assembly(const QString& number, const QString& status = u"OK"_s)
    {
        return part({.number = number, .type = u"Assembly"_s, .status = status});
    }
    // A BOM line; a null item is stored as NULL.
    struct LineRow {
        QString assembly{};
        QString item{};
        QString part{};
        QString quantity = u"1"_s;
        QString cost{};
    };
    qint64 line(const LineRow& row)
    {
        sql(u"Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values (%1,%2,%3,%4,%5)"_s
                .arg(sqlText(row.assembly), row.item.isNull() ? u"NULL"_s : sqlText(row.item), sqlText(row.part),
                     sqlText(row.quantity), sqlText(row.cost)));
        return lastId(u"BOM"_s);
    }
    qint64 line(const QString& assembly, const QString& item, const QString& partNumber)
    {
        return line({.assembly = assembly, .item = item, .part = partNumber});
    }
    qint64 task(const QString& assembly, const QString& resource, const QString& hours, const QString& rate)
    {
        sql(u"Insert into TASK ([Assembly],[Resource],[Hours],[Rate],[Total]) values (%1,%2,%3,%4,%3 * %4)"_s
                .arg(sqlText(assembly), sqlText(resource), hours, rate));
        return lastId(u"TASK"_s);
    }
    QString field(const QString& table, qint64 id, const QString& column)
    {
        return db().select(u"Select %1 from %2 where id = %3"_s.arg(sqlName(column), sqlName(table)).arg(id)).value(0, 0);
    }
    QString partField(const QString& number, const QString& column)
    {
        return db().select(u"Select %1 from PART where [Part #] = %2 order by id limit 1"_s.arg(sqlName(column), sqlText(number)))
            .value(0, 0);
    }
    void reload() { loadAssemblies(assemblyList()); }
};

} // namespace kestrum::test
