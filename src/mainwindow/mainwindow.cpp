/*
 * Builds the main window and turns menu, tree and shortcut events into calls on one replaceable
 * grid pane. The constructor opens the data store before it creates the grid, then fills the tree
 * and shows the BOM table. Picture menu and mini menu commands each go through one dispatcher.
 * When the data behind the window changes, the tree is refilled first, so that the grid can fall
 * back to the tree's first visible assembly if its own is gone. Closing the window saves the
 * display settings of the tables.
 */
#include "mainwindow/mainwindow.h"

#include "bom/assemblytree.h"
#include "bom/undo.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/history.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"
#include "shell/assemblytreeview.h"
#include "shell/commandstrip.h"
#include "shell/copypartdialog.h"
#include "shell/exportcommand.h"
#include "shell/helpkey.h"
#include "shell/keyforwarder.h"
#include "shell/newassemblydialog.h"
#include "shell/picturemenu.h"
#include "shell/setupdialog.h"
#include "shell/splash.h"
#include "views/bomview.h"
#include "views/importdialog.h"
#include "views/partsearchwindow.h"
#include "views/shortageswindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QToolTip>

namespace kestrum {

// A position in this list equals the MenuItem value, so showTable can index it directly: PartsItem
// is 2 and gives PART. A new table needs the same place here, in the enum and in the picture
// menu's items.
const QStringList& MainWindow::tableItems()
{
    static const QStringList tables = {QStringLiteral("BOM"), QStringLiteral("TASK"), QStringLiteral("PART"),
                                       QStringLiteral("ORD"), QStringLiteral("VENDOR"), QStringLiteral("PO"),
                                       QStringLiteral("CUSTOMER")};
    return tables;
}

MainWindow::MainWindow(const QString& overrideLocation, QWidget* parent)
    : QWidget(parent), overrideLocation_(overrideLocation)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("KESTRUM MRP"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the children cover the whole window
    setMinimumSize(800, 400);
    loadUserName();
    tree_ = new AssemblyTreeView(this);
    // The override counts for this first call only. After a change of location in Setup the path
    // is resolved without it, so the per-user setting applies from then on.
    resolveDataLocation(appData(), overrideLocation_);
    openDataStore();
    // A missing setting reads as 0, which leaves the language as it is, as does an index that is
    // already current. Questions asked by openDataStore above come before this load.
    const int lang = UserSettings::readInt(QString::fromLatin1(kLanguageKey), 0);
    if (lang != 0 && lang != language().index())
        language().load(lang);
    // The window is still hidden, so Qt holds the resize event back until it is shown. Sent now,
    // it would run layoutChildren before menu_ and mini_ exist.
    resize(1280, 800);

    menu_ = new PictureMenu(this);
    menu_->setItems({QStringLiteral("BOM"), QStringLiteral("Assemble"), QStringLiteral("Parts"),
                     QStringLiteral("Order"), QStringLiteral("Vendor"), QStringLiteral("Buy"),
                     QStringLiteral("Customer"), QStringLiteral("Shortages"), QStringLiteral("Import"),
                     QStringLiteral("Export"), QStringLiteral("Search"), QStringLiteral("Setup"), QStringLiteral("Help")});
    // Each group gives its first and last item, both included: Build runs from 3 (Order) to 7
    // (Shortages). Inserting an item shifts these numbers.
    menu_->setGroups({{QStringLiteral("Design"), 0, 2}, {QStringLiteral("Build"), 3, 7},
                      {QStringLiteral("Files"), 8, 9}, {QStringLiteral("Tools"), 10, 12}});
    mini_ = new CommandStrip(this);
    keys_ = new KeyForwarder(this);  // a child: lives and dies with the window
    // setGrid uses keys_ and lays out menu_, mini_ and tree_. These pointers have no initial
    // value, so all four must be created before this call.
    setGrid(new BomView(this));
    connect(menu_, &PictureMenu::command, this, [this] { pictureCommand(menu_->chosenItem()); });
    // The strip reports a position, and the slot there holds the command to run. A negative
    // position means that no item is chosen.
    connect(mini_, &CommandStrip::command, this, [this] {
        if (mini_->chosenItem() >= 0)
            miniCommand(mini_->slot(mini_->chosenItem()).command);
    });
    connect(tree_, &AssemblyTreeView::assemblySelected, this, &MainWindow::onAssemblySelected);
    // F1 opens the help page of the window it is pressed in (the index here); Ctrl+F goes to
    // the grid's search box when it shows one.
    new HelpKey(this);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        QLineEdit* search = grid_ ? grid_->searchBox() : nullptr;
        if (search && search->isVisible()) {
            search->setFocus(Qt::ShortcutFocusReason);
            search->selectAll();
        }
    });

    // Undo and redo work on whole operations of the data set, not on the text of an input:
    // while a cell is being typed, the input's own Ctrl+Z comes first.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this, [this] { undo(false); });
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { undo(true); });

    // The tree is filled first because the grid takes its starting assembly from it;
    // pictureCommand below then loads the table.
    tree_->fill(QString());
    grid_->setCurrentAssembly(tree_->firstVisibleText());
    menu_->markOnly(BomItem);
    pictureCommand(BomItem);
}

// The children, the grid included, have this window as parent, so Qt deletes them with it.
MainWindow::~MainWindow() = default;

// Carries the table and the current assembly over to the new grid; the first call starts with BOM
// and no assembly. Both are read before the old grid is deleted. The deletion is immediate, so a
// signal handler of the old grid must not end up here.
void MainWindow::setGrid(GridPane* grid)
{
    const QString assembly = grid_ ? grid_->currentAssembly() : QString();
    const QString table = grid_ ? grid_->table() : QStringLiteral("BOM");
    delete grid_;
    grid_ = grid;
    grid_->setParent(this);
    grid_->setTable(table);
    grid_->setCurrentAssembly(assembly);
    grid_->show();
    // The old grid's connections went with it, so each new grid is connected again and the key
    // forwarder is pointed at it.
    connect(grid_, &GridPane::treeRefillRequested, this, &MainWindow::refillTree);
    connect(grid_, &GridPane::copyPartRequested, this, &MainWindow::copyPart);
    keys_->setGrid(grid_);
    layoutChildren();
}

void MainWindow::layoutChildren()
{
    // Only BOM and TASK show the assembly tree; for other tables, or before there is a grid, its
    // width is 0 and the grid starts at the left edge.
    const QString table = grid_ ? grid_->table() : QString();
    const bool treeShown = table == QLatin1String("BOM") || table == QLatin1String("TASK");
    const int pane = treeShown ? 150 : 0;
    const int w = width(), h = height();
    // The body starts at 110 and leaves 36 for the mini menu, 146 together: a window 800 high
    // gives tree and grid 654. qMax keeps the height from going negative in a very low window.
    tree_->setGeometry(0, 110, pane, qMax(0, h - 146));
    tree_->setVisible(pane > 0);
    if (grid_)
        grid_->setGeometry(pane, 110, w - pane, qMax(0, h - 146));
    mini_->setGeometry(0, h - 36, w, 36);
    mini_->setLeftOrigin(pane);
    menu_->setGeometry(0, 0, w, PictureMenu::kHeight);
}

void MainWindow::resizeEvent(QResizeEvent*) { layoutChildren(); }

void MainWindow::pictureCommand(int item)
{
    // Table items are the lowest numbers, so the size of the list separates them from the commands
    // below. An unknown number does nothing.
    if (item >= 0 && item < tableItems().size()) {
        showTable(item);
        return;
    }
    switch (item) {
    case ShortagesItem:
        // Purchase orders made there show in the grid at once.
        if (runShortagesWindow(this))
            grid_->reload();
        break;
    case ImportItem: runImport(); break;
    case ExportItem: runExport(); break;
    case SearchItem: PartSearchWindow::of(grid_)->showWindow(); break;
    case SetupItem: runSetup(); break;
    case HelpItem: showHelp(); break;
    default: break;
    }
}

void MainWindow::showTable(int item)
{
    menu_->markOnly(item);
    grid_->clearSearch();
    // The table must be set before the next calls: layoutChildren decides by it whether the tree
    // shows, and updateMiniMenu which slots do.
    grid_->setTable(tableItems()[item]);
    layoutChildren();
    grid_->reload();
    updateMiniMenu();
}

void MainWindow::runImport()
{
    // tellReadOnly tells the user and returns true on a read-only store, so the dialog never opens
    // for an import that could not be written.
    if (db().tellReadOnly())
        return;
    Import dlg(this);
    dlg.exec();
    if (!dlg.resultName().isEmpty())
        refillTree(dlg.resultName());
}

void MainWindow::runExport() { exportGridTable(grid_->table()); }

void MainWindow::runSetup()
{
    SetupDialog dlg(this);
    dlg.exec();
    update();
    if (!dlg.locationChanged())
        return;
    // A new location means other data, so the order counts: resolve the path, open the store, fill
    // the tree, take the grid's assembly from it, and only then reload.
    resolveDataLocation(appData());
    openDataStore();
    tree_->fill(QString());
    grid_->setCurrentAssembly(tree_->firstVisibleText());
    grid_->reload();
    updateMiniMenu();
}

void MainWindow::openDataStore()
{
    // One question per attempt, naming the file and the reason; Setup chooses another location.
    QString failure;
    // Each round tries the schema again at the location resolved last. The loop ends when that
    // works, when the answer is not Yes, or when Setup closes with the location unchanged. Callers
    // get no result and go on in each case.
    while (!initSchema(appData(), &failure)) {
        const MsgAnswer answer = messageBoxUntranslated(
            failure + QStringLiteral("\n\n") + translate("Choose another data location in Setup?"), translate("Data Base"),
            MsgButtons::YesNoCancel, MsgIcon::Error);
        if (answer != MsgAnswer::Yes)
            return;
        SetupDialog dlg(this);
        dlg.exec();
        if (!dlg.locationChanged())
            return;
        resolveDataLocation(appData());
    }
    // Said once here; the windows then offer no edits, and a command that would write says it again.
    (void)db().tellReadOnly();
}

void MainWindow::miniCommand(int command)
{
    switch (command) {
    case CommandStrip::AddRecord: grid_->addRecord(); break;
    case CommandStrip::DeleteRecords: grid_->deleteRecords(); break;
    case CommandStrip::PickColumns: grid_->pickColumns(); break;
    case CommandStrip::PrintTable: grid_->printTable(); break;
    case CommandStrip::CopyRecord: grid_->copyRecord(); break;
    case CommandStrip::AddAssembly: addAssembly(); break;
    case CommandStrip::DeleteAssembly: grid_->deleteAssembly(); break;
    default: break;
    }
    // Runs after each command because the slots depend on the data: the first assembly added, or
    // the last one deleted, changes which of them are enabled.
    updateMiniMenu();
}

void MainWindow::addAssembly()
{
    NewAssemblyDialog dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        refillTree(dlg.assemblyNumber());
}

void MainWindow::copyPart(const QString& source)
{
    CopyPartDialog dlg(source, this);
    dlg.exec();
}

// The name goes to the tree only. The grid's assembly is replaced here just when it is empty or no
// longer listed, for instance after it was deleted.
void MainWindow::refillTree(const QString& select)
{
    tree_->fill(select);
    if (grid_->currentAssembly().isEmpty() || assemblyList().indexOf(grid_->currentAssembly()) < 0) {
        grid_->setCurrentAssembly(tree_->firstVisibleText());
        grid_->reload();
    }
    updateMiniMenu();
}

// Starts again from a full set in which slot i runs command i; the later steps only take away. The
// read-only step must stay last: on an empty BOM the step before it enables Add Assembly, which a
// read-only store must disable again.
void MainWindow::updateMiniMenu()
{
    for (int i = 0; i < CommandStrip::kSlots; ++i)
        mini_->setSlot(i, i, true);
    // The count cuts the strip after its first slots, so their order matters: 4 ends with Print, 5
    // adds Copy for PART, and 7 adds the two assembly commands for BOM.
    int count = 4;
    const QString table = grid_->table();
    if (table == QLatin1String("BOM")) {
        count = 7;
        if (assemblyList().isEmpty())
            for (int i = 0; i < CommandStrip::kSlots; ++i)
                mini_->setEnabledItem(i, i == CommandStrip::AddAssembly);
    } else if (table == QLatin1String("PART")) {
        count = 5;
    }
    // Add, Delete, Columns, Copy, New and Delete Assembly all write; Print stays.
    if (db().isReadOnly())
        for (int i : {0, 1, 2, 4, 5, 6})
            mini_->setEnabledItem(i, false);
    mini_->setItemCount(count);
    update();
}

void MainWindow::onAssemblySelected(int k)
{
    const AssemblyList& list = assemblyList();
    // k is a position in the shared assembly list, not in the grid; one outside the list is
    // ignored.
    if (k < 0 || k >= list.entries.size())
        return;
    grid_->setCurrentAssembly(list.entries[k].name);
    grid_->activateFirstPanel();
    grid_->reload();
}

void MainWindow::undo(bool redo)
{
    if (db().tellReadOnly())
        return;
    const UndoOutcome out = redo ? redoLast(userName()) : undoLast(userName());
    // The message serves both outcomes: here it gives the reason in a box, and after a success it
    // names the result in a tooltip for three seconds.
    if (!out.done) {
        messageBoxUntranslated(out.message, translate(redo ? "Redo" : "Undo"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // The operation may have removed or brought back the current assembly, so the tree is filled
    // and the name checked again. Unlike refillTree this reloads each time, since the rows can
    // differ even when the assembly stays.
    tree_->fill(grid_->currentAssembly());
    if (assemblyList().indexOf(grid_->currentAssembly()) < 0)
        grid_->setCurrentAssembly(tree_->firstVisibleText());
    grid_->reload();
    updateMiniMenu();
    QToolTip::showText(grid_->mapToGlobal(QPoint(20, 20)), out.message, grid_, {}, 3000);
}

void MainWindow::showAbout()
{
    Splash about(false, this);
    about.exec();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // Desktops have no common system menu: the About command lives in the menus' context menu.
    QWidget* at = childAt(e->pos());
    if (at != menu_ && at != mini_)
        return;
    QMenu menu(this);
    menu.addAction(translate("About Kestrum..."), this, &MainWindow::showAbout);
    menu.addSeparator();
    const QString user = userName();
    // Zero means there is nothing to take back or do again; the entry then shows without a name
    // and disabled.
    const qint64 undoable = nextUndo(user), redoable = nextRedo(user);
    QAction* undoAction = menu.addAction(translate("Undo") + (undoable ? QStringLiteral(" ") + historyOperation(undoable).name : QString()),
                                         this, [this] { undo(false); });
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction->setEnabled(undoable > 0);
    // The operation to redo may carry the name of its undo. Cutting the six characters of the
    // prefix turns "Undo: Create order" into "Create order", shown as "Redo Create order".
    QString again = redoable ? historyOperation(redoable).name : QString();
    if (again.startsWith(QLatin1String("Undo: ")))
        again = again.mid(6);
    QAction* redoAction = menu.addAction(translate("Redo") + (redoable ? QStringLiteral(" ") + again : QString()), this,
                                         [this] { undo(true); });
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setEnabled(redoable > 0);
    menu.exec(e->globalPos());
}

// A window can get more than one close event; saved_ lets only the first writable one save. The
// close is accepted in either case.
void MainWindow::closeEvent(QCloseEvent* e)
{
    // A read-only database keeps the display settings it has.
    if (!saved_ && !db().isReadOnly()) {
        // One scope spans the whole loop, so the settings of all tables are committed together
        // when it ends. Names without a table definition are skipped.
        Database::Scope scope;
        for (const QString& t : displaySaveOrder())
            if (const TableDef* def = appData().table(t))
                saveTableDisplay(*def, t);
        saved_ = true;
    }
    e->accept();
}

} // namespace kestrum
