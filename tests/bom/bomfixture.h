#pragma once
// A data store with helpers that write parts, assemblies, bill lines and tasks directly.
#include "bom/assemblytree.h"
#include "bom/linerules.h"
#include "data/records.h"
#include "support/testenv.h"

namespace kestrum::test {

class BomTest : public DataStoreTest {
protected:
    qint64 lastId(const QString& table)
    {
        return sql(u"Select max(id) from "_s + sqlName(table)).toLongLong();
    }
    // Runs a write that must succeed, its values bound.
    void write(const QString& statement, const SqlValues& values)
    {
        EXPECT_TRUE(db().exec(statement, values)) << statement.toStdString();
    }
    // Adds a row that must be added; returns its id.
    qint64 add(const QString& table, const Cells& cells)
    {
        const qint64 id = insertRecord(table, cells);
        EXPECT_GT(id, 0) << table.toStdString();
        return id;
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
        return add(u"PART"_s, {{u"Part #"_s, row.number},
                               {u"Type"_s, row.type},
                               {u"Status"_s, row.status},
                               {u"Part Cost"_s, row.cost},
                               {u"Description"_s, row.description}});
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
        return add(u"BOM"_s, {{u"Assembly"_s, row.assembly},
                              {u"Item"_s, row.item.isNull() ? SqlValue() : SqlValue(row.item)},
                              {u"Part #"_s, row.part},
                              {u"Quantity"_s, row.quantity},
                              {u"Part Cost"_s, row.cost}});
    }
    qint64 line(const QString& assembly, const QString& item, const QString& partNumber)
    {
        return line({.assembly = assembly, .item = item, .part = partNumber});
    }
    qint64 task(const QString& assembly, const QString& resource, const QString& hours, const QString& rate)
    {
        return add(u"TASK"_s, {{u"Assembly"_s, assembly},
                               {u"Resource"_s, resource},
                               {u"Hours"_s, hours.toDouble()},
                               {u"Rate"_s, rate.toDouble()},
                               {u"Total"_s, hours.toDouble() * rate.toDouble()}});
    }
    QString field(const QString& table, qint64 id, const QString& column)
    {
        return rowById(table, id, {column}).value(0, 0);
    }
    QString partField(const QString& number, const QString& column)
    {
        return db().select(u"Select "_s + sqlName(column) + u" from PART where [Part #] = ? order by id limit 1"_s, {number}).value(0, 0);
    }
    void reload() { loadAssemblies(assemblyList()); }
    // Makes every update of the table's rows fail with an error naming "refused" (on the server,
    // which has no such triggers, a check that no row passes: new rows fail too).
    void refuseChanges(const QString& table)
    {
        if (serverEngineChosen())
            sql(u"Alter table "_s + sqlName(table) + u" add constraint refused check (false) not valid"_s);
        else
            sql(u"Create Trigger refuse before update on "_s + sqlName(table) + u" begin select raise(abort, 'refused'); end"_s);
    }

    // A grid on `table` showing `assembly`, its panels rebuilt from the database on reload.
    GridState grid(const QString& table, const QString& assembly = QString())
    {
        reload();
        GridState g{table, assembly, {}, {}};
        g.hooks.refillTree = [this](const QString& select) { refills << select; };
        g.hooks.repaint = [this] { ++repaints; };
        if (table == QLatin1String("BOM") || table == QLatin1String("TASK"))
            reloadPanels(g);
        else
            g.panels = {BomPanel{}};
        return g;
    }
    // A cell edit committed through the line rules, the grid then following what they changed
    // as the view does.
    bool commit(GridState& g, const EditContext& edit)
    {
        const RuleResult result = commitCell(g, edit);
        if (result.assembliesChanged)
            refills << g.currentAssembly;
        if (result.reloadNeeded())
            reloadPanels(g);
        else if (result.valuesChanged)
            ++repaints;
        return result.accepted;
    }
    bool commit(GridState& g, const QString& column, qint64 id, const QString& text, const QString& old = QString())
    {
        return commit(g, EditContext{g.table, column, id, g.currentAssembly, old, text});
    }
    QStringList refills;
    int repaints = 0;
};

} // namespace kestrum::test
