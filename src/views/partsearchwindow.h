#pragma once
// The Electronic Part Search window: a modeless pop-up of the grid that looks the grid's selected
// part up at the distributor, lists the offers with the picture of the chosen one, and transfers
// a result into the catalogue. The logic is PartSearch's; this window shows it.
#include "partsearch/partsearch.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace kestrum {

class PictureButton;
class GridPane;
class PictureFrame;

class PartSearchWindow : public QDialog {
    Q_OBJECT
public:
    // Created hidden; owned by the grid, whose selection it follows.
    explicit PartSearchWindow(GridPane* grid);
    ~PartSearchWindow() override;

    // The window of that grid, created on first use.
    static PartSearchWindow* of(GridPane* grid);

    // The Search item: shows the window with the grid's selected part in the search box.
    void showWindow();
    // The grid's selection: the part number goes into the search box; a visible window searches.
    void handOver(const QString& partNumber);

    void searchParts();
    void transferResult();

    PartSearch& search() { return search_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void selectResult(int row);
    void sortResults(int column);
    void showSelection();
    void place();

    QPointer<GridPane> grid_;
    PartSearch search_;
    QLineEdit* box_;
    QComboBox* stores_;
    QTableView* list_;
    PictureFrame* picture_;
    QProgressBar* bar_;
    QLabel* status_;
    PictureButton* transfer_;
    QCheckBox* rename_;
    QCheckBox* pdf_;
    bool placed_ = false;
    bool busy_ = false;
};

} // namespace kestrum
