#pragma once
// A read-only table of the current table's rows: a plain grid for the main window's tests, which
// look at the window's own behaviour and the rows rather than at the drawn panels.
#include "bom/bomgrid.h"
#include "shell/gridpane.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace kestrum {

class GridRowsModel;

class PlainGrid : public GridPane {
    Q_OBJECT
public:
    explicit PlainGrid(QWidget* parent = nullptr);

    void setTable(const QString& table) override;
    QString table() const override { return table_; }
    void setCurrentAssembly(const QString& name) override;
    QString currentAssembly() const override { return assembly_; }
    void activateFirstPanel() override;
    void clearSearch() override;
    void reload() override;
    void addRecord() override;
    void deleteRecords() override;
    void copyRecord() override;
    void deleteAssembly() override;
    QString selectedPart() const override;
    QLineEdit* searchBox() const override { return search_; }

    QTableView* view() const { return view_; }
    int rowCount() const;
    const GridState& state() const { return state_; }

private:
    void applyFilter();
    // The view's selected rows become the marks of the panel it shows.
    void markSelection();
    void followState();

    GridState state_;
    QString table_ = QStringLiteral("BOM");
    QString assembly_;
    QLabel* title_;
    QLineEdit* search_;
    QTableView* view_;
    GridRowsModel* model_;
};

} // namespace kestrum
