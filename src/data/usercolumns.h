#pragma once
// Columns the user adds to BOM, PART, TASK, VENDOR, ORD, PO and CUSTOMER, kept in the setting
// USERCOLUMNS as "table,name,type" triples; and the classification of any column by what a
// click on its cells opens.
#include "data/tabledef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

struct UserColumn {
    QString table;  // empty: deleted in this run
    QString name;
    QString type;   // "Text", "Document", "Picture" or "Website"
};

struct UserColumnList {
    int count = -1;  // -1 until read
    QList<UserColumn> entries;
};

// Column types in the order the Column Manager lists them (English names are stored).
QStringList userColumnTypes();

void loadUserColumns(UserColumnList& list);
// Columns deleted in the Column Manager whose stored column the next table rebuild drops
// (table and name; type empty). A column not on this list is never dropped.
QList<UserColumn> droppedUserColumns();
void forgetDroppedUserColumns(const QString& table);
void applyUserColumns(const UserColumnList& list, TableDef& def);
QString storedUserColumns(const UserColumnList& list);

enum LinkKind { LinkNone = -1, LinkRecord = 0, LinkDocument = 1, LinkEmail = 2, LinkPicture = 3, LinkWebsite = 4 };
int columnLinkKind(const UserColumnList& list, const QString& column, const QString& table);

// The Column Manager's rules without its window: the dialog shows names() and calls these.
class ColumnManagerModel {
public:
    ColumnManagerModel(UserColumnList& list, const TableDef& def);
    // Names of this table's user columns, sorted as the list box sorts them, with their entry index.
    QList<QPair<QString, int>> items() const;
    // Adds a column; false (with the message shown) when the name is taken.
    bool add(const QString& typedName, int typeIndex);
    // Asks and deletes the entry at that index (-1: nothing selected); true when deleted.
    bool remove(int entryIndex);
    // Stores the list as USERCOLUMNS; false when it could not be stored (reported).
    [[nodiscard]] bool ok();
    bool changed() const { return changed_; }

private:
    UserColumnList& list_;
    const TableDef& def_;
    QStringList addedHere_;
    QList<UserColumn> droppedHere_;
    bool changed_ = false;
};

} // namespace kestrum
