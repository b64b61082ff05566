#pragma once
// The main window: the picture menu along the top, the assembly tree on the left, the grid in
// the middle and the mini menu along the bottom. It runs the two menus' commands, keeps the
// layout and forwards Delete and Insert to the grid.
#include <QWidget>

namespace kestrum {

class AssemblyTreeView;
class PictureMenu;
class CommandStrip;
class GridPane;
class KeyForwarder;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The picture menu's items in the order shown; the first seven show a table.
    enum MenuItem { BomItem, AssembleItem, PartsItem, OrderItem, VendorItem, BuyItem, CustomerItem,
                    ShortagesItem, ImportItem, ExportItem, SearchItem, SetupItem, HelpItem };
    static const QStringList& tableItems();  // the tables of items BomItem to CustomerItem

    // overrideLocation: a data location for this run only (empty: the per-user setting).
    explicit MainWindow(const QString& overrideLocation = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    PictureMenu* imageMenu() const { return menu_; }
    CommandStrip* miniMenu() const { return mini_; }
    AssemblyTreeView* tree() const { return tree_; }
    GridPane* grid() const { return grid_; }
    // Puts another grid in the middle (the main window owns it).
    void setGrid(GridPane* grid);

    void updateMiniMenu();
    // Places the children for the current size and table.
    void layoutChildren();

    // Takes back this user's last operation (or does again the last one taken back) and shows
    // the data as it is then; says why when there is nothing to take back or it conflicts.
    void undo(bool redo = false);

public slots:
    void showAbout();

protected:
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void pictureCommand(int item);
    void miniCommand(int command);
    void showTable(int item);
    void runImport();
    void runExport();
    void runSetup();
    // Initialises the data store; when it cannot be used, offers Setup until it can or the user declines.
    void openDataStore();
    void addAssembly();
    void copyPart(const QString& source);
    void refillTree(const QString& select);
    void onAssemblySelected(int k);

    QString overrideLocation_;
    PictureMenu* menu_;
    CommandStrip* mini_;
    AssemblyTreeView* tree_;
    GridPane* grid_ = nullptr;
    KeyForwarder* keys_;
    bool saved_ = false;
};

} // namespace kestrum
