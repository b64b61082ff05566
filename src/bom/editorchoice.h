#pragma once
// Which editor a cell gets, by its table and column, and the values it offers. The status and
// choice lists here are the vocabulary every other part of the program uses.
#include <QString>
#include <QStringList>

namespace kestrum {

enum class EditorKind { Text = 0, TypingList = 1, FixedList = 2, Date = 3 };

struct EditorChoice {
    EditorKind kind = EditorKind::Text;
    QStringList fixedValues;  // FixedList: the items in the order offered
    QString listStatement;    // TypingList: the query whose first column fills the list
    QStringList extraValues;  // TypingList: items added after the query's values
};

EditorChoice chooseCellEditor(const QString& table, const QString& column);
// Whether the column holds a date (edited with the date editor in every table).
bool isDateColumn(const QString& column);

// The items of a typing list: the query's non-empty values, then each extra value that no item
// already begins with (ignoring case); each once, sorted ignoring case.
QStringList typingListItems(const EditorChoice& choice);

// The fixed list item to preselect for a cell's text: the first that begins with it ignoring
// case (an empty text takes the first item); -1 when none does.
int fixedListIndex(const QStringList& items, const QString& text);

// The statuses of a table's `Status` column (ORD, PO, CUSTOMER, POITEMS, PART); empty for others.
QStringList statusValues(const QString& table);

} // namespace kestrum
