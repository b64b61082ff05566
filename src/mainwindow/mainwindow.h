#pragma once
// The main window: the picture menu along the top, the assembly tree on the left, the grid in
// the middle and the mini menu along the bottom. It routes the two menus' commands (4000 and
// 4001), keeps the layout and forwards Delete and Insert to the grid.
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
    static const QStringList& tableItems();  // the tables of picture-menu items 0 to 6

    // overrideLocation: a data location for this run only (empty: the per-user setting).
    explicit MainWindow(const QString& overrideLocation = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    PictureMenu* imageMenu() const { return menu_; }
    CommandStrip* miniMenu() const { return mini_; }
    AssemblyTreeView* tree() const { return tree_; }
    GridPane* grid() const { return grid_; }
    // Puts another grid in the middle (the main window owns it).
    void setGrid(GridPane* grid);

    // Runs a command of one of the menus, as their clicks do.
    void command(int id);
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
    void miniCommand(int index);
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
