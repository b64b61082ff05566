#pragma once
// The result list of the part search: nine text columns per offer, read from the distributors'
// JSON answers, shown by a table model that sorts by a clicked column.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

enum ResultColumn {
    ColPartNumber = 0,
    ColDescription,
    ColManufacturer,
    ColVendor,
    ColSku,
    ColAvailable,
    ColCost,
    ColImage,
    ColDataSheet,
    ResultColumnCount
};

using ResultRow = QStringList;  // always ResultColumnCount cells

// The column titles, untranslated.
const QStringList& resultColumnTitles();

// The rows of an answer; empty optional when the text is not JSON (the caller reports it).
// A row is kept only when its first five cells are all non-empty.
std::optional<QList<ResultRow>> readElement14Answer(const QString& answer);
std::optional<QList<ResultRow>> readOctopartAnswer(const QString& answer);

// The sort direction is one flag for the whole program; every column click flips it first.
bool sortAscending();
void setSortAscending(bool ascending);

// Sorts rows by one column: as numbers when a non-empty cell reads as a number other than 0,
// else by the exact text; equal rows keep their order.
void sortResultRows(QList<ResultRow>& rows, int column, bool ascending);

class ResultListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(QList<ResultRow> rows);
    void clear();
    const QList<ResultRow>& rows() const { return rows_; }
    QString cell(int row, int column) const;  // empty out of range

    // A click on a column heading: flips the program's direction and sorts by that column.
    void sortColumn(int column);

private:
    QList<ResultRow> rows_;
};

} // namespace kestrum
