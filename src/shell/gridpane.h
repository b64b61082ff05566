#pragma once
// What the main window asks of the grid in its middle: the table and assembly it shows, its
// search box, reloading, and the Delete and Insert keys forwarded to it. BomView implements it.
#include <QWidget>

class QLineEdit;

namespace kestrum {

class GridPane : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setTable(const QString& table) = 0;  // table name; its TableDef from appData()
    virtual QString table() const = 0;
    virtual void setCurrentAssembly(const QString& name) = 0;
    virtual QString currentAssembly() const = 0;
    // Makes the first panel (the current assembly's own bill) the active one.
    virtual void activateFirstPanel() = 0;
    virtual void clearSearch() = 0;
    // The search box over the grid's rows; none when the grid has no search.
    virtual QLineEdit* searchBox() const { return nullptr; }
    virtual void reload() = 0;

    // The record commands of the mini menu, on the grid's table and selection.
    virtual void addRecord() = 0;
    virtual void deleteRecords() = 0;
    virtual void copyRecord() = 0;
    virtual void deleteAssembly() = 0;
    // Columns and Print of the mini menu; nothing happens until the grid offers them.
    virtual void pickColumns() {}
    virtual void printTable() {}

    // The part number of the selected PART or BOM row (empty when none), which feeds the part
    // search window; partSelected tells when it changes.
    virtual QString selectedPart() const { return {}; }

public slots:
    // The Delete and Insert keys, forwarded while the grid's window is active.
    virtual void deleteRequest()
    {
        emit deleteRequested();
        deleteRecords();
    }
    virtual void insertRequest()
    {
        emit insertRequested();
        addRecord();
    }

signals:
    void deleteRequested();
    void insertRequested();
    // The assemblies changed: the tree is to be refilled, selecting that assembly.
    void treeRefillRequested(const QString& select);
    // The copy command asks for the Copy Part dialog for that part or assembly.
    void copyPartRequested(const QString& source);
    void partSelected(const QString& partNumber);
};

} // namespace kestrum
