#pragma once
// The in-memory definition of a record table: its name and, per stored column after `id`,
// name, declared type, kind code, visibility, display width and read-only flag.
#include <QList>
#include <QString>

namespace kestrum {

struct ColumnDef {
    QString name;
    QString type;  // "TEXT", "INTEGER" or "REAL"
    qint16 kind = -1;
    qint16 visible = 1;
    qint16 width = 0;
    qint16 readOnly = 0;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;

    int columnCount() const { return int(columns.size()); }
    // Position of the column of that name, ignoring case; -1 when absent.
    int indexOf(const QString& column) const;
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }
    const ColumnDef* column(const QString& name) const;
};

void addColumnDef(TableDef& def, const QString& name, const QString& type, int kind, int visible,
                  int readOnly);

} // namespace kestrum
