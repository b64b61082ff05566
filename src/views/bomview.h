#pragma once
// BomView: the grid in the main window's middle. A bill and its sub-assemblies as panels joined
// by connectors; every other table as one panel with a search box and sortable columns. Cells
// are edited in place through the shared cell delegate. The rows in view, the panel headers and
// their figures are read when the data or the rows in view change; painting only draws them.
#include "bom/assemblytree.h"
#include "bom/bomgrid.h"
#include "bom/gridsummary.h"
#include "bom/linerules.h"
#include "bom/panellayout.h"
#include "data/tabledef.h"
#include "shell/gridpane.h"
#include "views/celldelegate.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>

class QAbstractScrollArea;
class QLineEdit;
class QPainter;

namespace kestrum {

class RecordModel;

class BomView : public GridPane {
    Q_OBJECT
public:
    explicit BomView(QWidget* parent = nullptr);
    ~BomView() override;

    void setTable(const QString& table) override;
    QString table() const override { return table_; }
    void setCurrentAssembly(const QString& name) override;
    QString currentAssembly() const override { return state_.currentAssembly; }
    void activateFirstPanel() override;
    void clearSearch() override;
    void reload() override;
    void addRecord() override;
    void deleteRecords() override;
    void copyRecord() override;
    void deleteAssembly() override;
    void pickColumns() override;
    void printTable() override;
    QString selectedPart() const override { return selectedPart_; }

    // Puts the search placeholder and every painted label into the current language.
    void retranslate();
    void focusSearch();

    QAbstractScrollArea* canvas() const { return canvas_; }
    QLineEdit* searchBox() const override { return search_; }
    const PanelLayout& panelLayout() const { return layout_; }
    const GridState& state() const { return state_; }
    RecordModel* panelModel(int panel) const;
    int sortColumn() const { return sort_; }
    bool fullColumns() const { return fullColumns_; }
    QWidget* cellEditor() const { return editor_; }
    int mark(int panel, int row) const;
    // Where a point of the layout is on the canvas's viewport, after scrolling.
    QPoint viewportPoint(const QPointF& layoutPoint) const;
    // The first row drawn by a flat table.
    int rowOffset() const;
    // The two command icons of a bill panel (full columns, dashboard) and its title link.
    QRectF commandIcon(int panel, int which) const;
    QRectF titleLink(int panel) const { return titleLinks_.value(panel); }
    QRectF clearIcon() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;

private:
    bool perAssembly() const;
    QPointF layoutPoint(const QPoint& viewportPoint) const;
    int visibleRows() const;
    void buildColumns();
    void relayout();
    void setScrollRanges();
    RecordModel* modelFor(int panel);
    // Shows again what a committed cell changed: the tree and the panels, or just its values.
    void followRules(const RuleResult& result);
    // The rows a panel draws, from rowOffset() on.
    int shownRows(int panel) const;
    // Reads what painting shows: the rows in view, the headers and the summary figures.
    void readShown();
    // Reads the rows in view again (a flat table scrolled or resized).
    void readRows();

    void paintCanvas(QPainter& p);
    void paintPanel(QPainter& p, int panel);
    void paintHeader(QPainter& p, int panel);
    void paintConnectors(QPainter& p);

    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void cellClicked(int panel, int row, int column, const QPointF& point);
    void selectRow(int panel, int row, Qt::KeyboardModifiers modifiers);
    void openRecord(const QString& table, qint64 id);

    void openEditor(int panel, int row, int column);
    void commitEditor();
    void cancelEditor();

    // Flat tables keep their marks by row id; the rules read them as one panel of marked rows.
    void marksToState();
    void marksFromState();

    QString table_ = QStringLiteral("BOM");
    GridState state_;
    bool fullColumns_ = true;
    int sort_ = 0;
    QList<ColumnDef> columns_;
    QList<int> columnDefIndex_;  // the TableDef position of each displayed column
    PanelLayout layout_;
    QList<RecordModel*> models_;
    QList<QRectF> titleLinks_;
    // What a panel's header shows from the data, read by readShown().
    struct PanelLook {
        PanelHeader header;
        StatusColours colours{{0, 0, 255}, {211, 211, 211}};
        QPixmap picture;
    };
    QList<PanelLook> looks_;
    QHash<qint64, int> flatMarks_;
    // Summary figures by panel, read again after a reload or a commit (not at every scroll).
    QHash<int, QList<SummaryFigure>> summaries_;
    bool summaryPending_ = false;
    int flatAnchor_ = -1;
    QString selectedPart_;

    QAbstractScrollArea* canvas_;
    QLineEdit* search_;
    CellDelegate delegate_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editing_;
    QString editingShown_;  // the cell's text when its editing began
    int editingPanel_ = -1;
    bool committing_ = false;
    QElapsedTimer typedAt_;  // when a digit was last typed on the canvas

    struct Drag {
        int column = -1;  // displayed column being resized
        qreal startX = 0;
        int startWidth = 0;
    } drag_;
};

} // namespace kestrum
