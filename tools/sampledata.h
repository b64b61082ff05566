#pragma once
// A sample data set kept as JSON (tests/fixtures/shell/demo.json): its tables in order, each with
// its columns and its rows of values, added row by row as records. Texts stay texts, a whole
// number is added as an integer, any other number as a real, and null as NULL.
#include "data/records.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

struct SampleTable {
    QString table;
    QStringList columns;
    QList<SqlValues> rows;
};

// The tables of the file; none, with the reason in *error, when it cannot be read.
inline QList<SampleTable> readSampleData(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + file;
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (doc.isNull()) {
        *error = file + QStringLiteral(": ") + parse.errorString();
        return {};
    }
    QList<SampleTable> tables;
    for (const QJsonValue& t : doc.object().value(QLatin1String("tables")).toArray()) {
        const QJsonObject o = t.toObject();
        SampleTable table{o.value(QLatin1String("table")).toString(), {}, {}};
        for (const QJsonValue& c : o.value(QLatin1String("columns")).toArray())
            table.columns << c.toString();
        for (const QJsonValue& r : o.value(QLatin1String("rows")).toArray()) {
            const QJsonArray cells = r.toArray();
            if (cells.size() != table.columns.size()) {
                *error = file + QStringLiteral(": a row of ") + table.table + QStringLiteral(" does not have one value per column");
                return {};
            }
            SqlValues row;
            for (const QJsonValue& cell : cells) {
                const QVariant v = cell.toVariant();
                if (cell.isString())
                    row << cell.toString();
                else if (v.typeId() == QMetaType::LongLong)
                    row << v.toLongLong();
                else if (cell.isDouble())
                    row << cell.toDouble();
                else
                    row << SqlValue(nullptr);
            }
            table.rows << row;
        }
        tables << table;
    }
    if (tables.isEmpty())
        *error = file + QStringLiteral(": no tables");
    return tables;
}

// Adds every row in one transaction: all of them, or none when one could not be added (reported).
[[nodiscard]] inline bool insertSampleData(const QList<SampleTable>& tables)
{
    Database::Scope scope;
    for (const SampleTable& t : tables)
        for (const SqlValues& row : t.rows) {
            Cells cells;
            for (qsizetype c = 0; c < t.columns.size(); ++c)
                cells.append({t.columns[c], row[c]});
            if (insertRecord(t.table, cells) < 0) {
                scope.rollback();
                return false;
            }
        }
    return scope.commit();
}

// Reads the file and adds its rows; the tables added, or none with the reason in *error.
inline QList<SampleTable> addSampleData(const QString& file, QString* error)
{
    const QList<SampleTable> tables = readSampleData(file, error);
    if (tables.isEmpty())
        return {};
    if (!insertSampleData(tables)) {
        *error = file + QStringLiteral(": its rows could not be added");
        return {};
    }
    return tables;
}

} // namespace kestrum
