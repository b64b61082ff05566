/*
 * Builds the main window and steers it: picture menu on top, assembly tree at the left, grid in
 * the middle and mini menu at the bottom. Menu signals arrive in command, which sends them on to a
 * table switch, a dialog or an action of the grid. The grid and the tree share one current
 * assembly, and refillTree and onAssemblySelected keep them in step. A table switch or a new data
 * location ends with a grid reload and a fresh mini menu, because setting the table or assembly
 * alone does not read rows here.
 */
#include "shell/vennicdlg.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"
#include "shell/assemblytreeview.h"
#include "shell/exportcommand.h"
#include "shell/helpkey.h"
#include "shell/imagemenu.h"
#include "shell/keyforwarder.h"
#include "shell/minimenu.h"
#include "shell/partdialogs.h"
#include "shell/plaingrid.h"
#include "shell/setupdialog.h"
#include "shell/splash.h"
#include "shell/vennic.h"
#include "shell/windowhooks.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

namespace kestrum {

// The order is tied to the picture menu: its items 0 to 6 are used as indexes into this list, so
// item 3 (Order) shows ORD. A table added here must also get its menu item at the same position,
// and the cases in pictureCommand move along with it.
const QStringList& VennicDlg::tableItems()
{
    static const QStringList tables = {QStringLiteral("BOM"), QStringLiteral("TASK"), QStringLiteral("PART"),
                                       QStringLiteral("ORD"), QStringLiteral("VENDOR"), QStringLiteral("PO"),
                                       QStringLiteral("CUSTOMER")};
    return tables;
}

VennicDlg::VennicDlg(const QString& overrideLocation, QWidget* parent)
    : QWidget(parent), overrideLocation_(overrideLocation)
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("KESTRUM MRP"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the children cover the whole window
    setMinimumSize(800, 400);
    loadUserName();
    tree_ = new AssemblyTreeView(this);
    // The location has to be settled first, since openDataStore opens whatever appData() points to
    // at that moment.
    resolveDataLocation(appData(), overrideLocation_);
    openDataStore();
    const int lang = UserSettings::readInt(QString::fromLatin1(kLanguageKey), 0);
    // Index 0 is the default when no language was stored, and it loads nothing. A language that is
    // already current is not loaded twice.
    if (lang != 0 && lang != language().index())
        language().load(lang);
    resize(1280, 800);

    menu_ = new CImageMenu(this);
    menu_->setItems({QStringLiteral("BOM"), QStringLiteral("Assemble"), QStringLiteral("Parts"),
                     QStringLiteral("Order"), QStringLiteral("Vendor"), QStringLiteral("Buy"),
                     QStringLiteral("Customer"), QStringLiteral("Shortages"), QStringLiteral("Import"),
                     QStringLiteral("Export"), QStringLiteral("Search"), QStringLiteral("Setup"), QStringLiteral("Help")});
    menu_->setGroups({{QStringLiteral("Design"), 0, 2}, {QStringLiteral("Build"), 3, 7},
                      {QStringLiteral("Files"), 8, 9}, {QStringLiteral("Tools"), 10, 12}});
    mini_ = new CMiniMenu(this);
    // Tree and both menus must exist by now, because setGrid lays out all the children. Without a
    // makeGrid hook the shell's own PlainGrid is used.
    setGrid(shellWindows().makeGrid ? shellWindows().makeGrid(this) : new PlainGrid(this));
    connect(menu_, &CImageMenu::command, this, &VennicDlg::command);
    connect(mini_, &CMiniMenu::command, this, &VennicDlg::command);
    connect(tree_, &AssemblyTreeView::assemblySelected, this, &VennicDlg::onAssemblySelected);
    new KeyForwarder(this);  // a child: lives and dies with the window
    // F1 opens the help page of the window it is pressed in (the index here); Ctrl+F goes to
    // the grid's search box when it shows one.
    new HelpKey(this);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        // The box is looked up at each key press, not once, since setGrid can replace the grid.
        auto* search = grid_ ? grid_->findChild<QLineEdit*>(QStringLiteral("1010")) : nullptr;
        if (search && search->isVisible()) {
            search->setFocus(Qt::ShortcutFocusReason);
            search->selectAll();
        }
    });

    tree_->fill(QString());
    // Only sets the name. The rows are read once, by the table switch that pictureCommand(0)
    // makes.
    grid_->setCurrentAssembly(tree_->firstVisibleText());
    menu_->markOnly(0);
    pictureCommand(0);
}

VennicDlg::~VennicDlg()
{
    // The shared pointer is cleared only if it still names this window's grid, so a grid
    // registered by another window stays.
    if (vennic().grid == grid_)
        vennic().grid = nullptr;
}

// Replaces the grid and owns the new one. Table and assembly are read from the old grid before it
// is deleted and handed to the new one; the first grid starts with BOM and no assembly. The new
// grid is not reloaded here, so the caller must do that.
void VennicDlg::setGrid(GridPane* grid)
{
    const QString assembly = grid_ ? grid_->currentAssembly() : QString();
    const QString table = grid_ ? grid_->table() : QStringLiteral("BOM");
    delete grid_;
    grid_ = grid;
    grid_->setParent(this);
    grid_->setTable(table);
    grid_->setCurrentAssembly(assembly);
    grid_->show();
    connect(grid_, &GridPane::treeRefillRequested, this, &VennicDlg::refillTree);
    connect(grid_, &GridPane::copyPartRequested, this, &VennicDlg::copyPart);
    vennic().grid = grid_;
    layoutChildren();
}

// The tree takes 150 pixels for BOM and TASK and none for the other tables. The menu area of 110
// above and the mini menu of 36 below make up the 146 taken off the height: a window 800 high
// leaves 654 for tree and grid. qMax keeps a very low window from giving a negative height.
void VennicDlg::layoutChildren()
{
    const QString table = grid_ ? grid_->table() : QString();
    const bool treeShown = table == QLatin1String("BOM") || table == QLatin1String("TASK");
    const int pane = treeShown ? 150 : 0;
    const int w = width(), h = height();
    tree_->setGeometry(0, 110, pane, qMax(0, h - 146));
    tree_->setVisible(pane > 0);
    if (grid_)
        grid_->setGeometry(pane, 110, w - pane, qMax(0, h - 146));
    mini_->setGeometry(0, h - 36, w, 36);
    mini_->setLeftOrigin(pane);
    menu_->setGeometry(0, 0, w, CImageMenu::kHeight);
}

void VennicDlg::resizeEvent(QResizeEvent*) { layoutChildren(); }

void VennicDlg::command(int id)
{
    // The signal says only which menu was used; the item is then asked from that menu. For the
    // mini menu a negative item means nothing was chosen.
    if (id == CImageMenu::kCommand)
        pictureCommand(menu_->chosenItem());
    else if (id == CMiniMenu::kCommand && mini_->chosenItem() >= 0)
        miniCommand(mini_->slot(mini_->chosenItem()).command);
}

void VennicDlg::pictureCommand(int item)
{
    // Items that have a table are handled here, so the switch below starts at 7.
    if (item >= 0 && item < tableItems().size()) {
        showTable(item);
        return;
    }
    switch (item) {
    case 7:
        // Purchase orders made there show in the grid at once.
        if (shellWindows().showShortages && shellWindows().showShortages(this))
            grid_->reload();
        break;
    case 8: runImport(); break;
    case 9: runExport(); break;
    case 10:
        if (shellWindows().showPartSearch)
            shellWindows().showPartSearch(grid_);
        break;
    case 11: runSetup(); break;
    case 12: showHelp(); break;
    default: break;
    }
}

// The search is cleared while the old table is still set, so its text does not filter the new one.
// The layout follows setTable because the table name decides whether the tree shows, and the rows
// are read last.
void VennicDlg::showTable(int item)
{
    menu_->markOnly(item);
    grid_->clearSearch();
    grid_->setTable(tableItems()[item]);
    layoutChildren();
    grid_->reload();
    updateMiniMenu();
}

void VennicDlg::runImport()
{
    if (!shellWindows().importBom)
        return;
    // An empty name means no assembly was created, and the tree is left alone.
    const QString created = shellWindows().importBom(this);
    if (!created.isEmpty())
        refillTree(created);
}

void VennicDlg::runExport() { exportGridTable(grid_->table()); }

void VennicDlg::runSetup()
{
    Setup dlg(this);
    dlg.exec();
    update();
    // Everything below is needed only when the data moved: the store is opened at the new place,
    // and tree, grid and mini menu are filled from it. The start-up override is not passed on this
    // time.
    if (!dlg.locationChanged())
        return;
    resolveDataLocation(appData());
    openDataStore();
    tree_->fill(QString());
    grid_->setCurrentAssembly(tree_->firstVisibleText());
    grid_->reload();
    updateMiniMenu();
}

void VennicDlg::openDataStore()
{
    // One question per attempt, naming the file and the reason; Setup chooses another location.
    QString failure;
    // The loop ends in one of three ways: the schema opens, the question gets an answer other than
    // Yes, or Setup closes without a new location. Otherwise the new location is resolved and
    // tried, and a further failure asks again with its own reason.
    while (!initSchema(appData(), &failure)) {
        const MsgAnswer answer = messageBoxUntranslated(
            failure + QStringLiteral("\n\n") + translate("Choose another data location in Setup?"), translate("Data Base"),
            MsgButtons::YesNoCancel, MsgIcon::Error);
        if (answer != MsgAnswer::Yes)
            return;
        Setup dlg(this);
        dlg.exec();
        if (!dlg.locationChanged())
            return;
        resolveDataLocation(appData());
    }
}

void VennicDlg::miniCommand(int index)
{
    // The numbers are the slot commands that updateMiniMenu hands out, so both must change
    // together.
    switch (index) {
    case 0: grid_->addRecord(); break;
    case 1: grid_->deleteRecords(); break;
    case 2: grid_->pickColumns(); break;
    case 3: grid_->printTable(); break;
    case 4: grid_->copyRecord(); break;
    case 5: addAssembly(); break;
    case 6: grid_->deleteAssembly(); break;
    default: break;
    }
    // An action may have added the first assembly or removed the last one, which changes what is
    // enabled.
    updateMiniMenu();
}

void VennicDlg::addAssembly()
{
    NewAssy dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        refillTree(dlg.assemblyNumber());
}

void VennicDlg::copyPart(const QString& source)
{
    CopyPart dlg(source, this);
    dlg.exec();
}

// Fills the tree with the given selection and keeps the grid's assembly if the list still has it.
// If it is empty or gone, for example after a deletion, the grid moves to the first assembly
// visible in the tree and reloads.
void VennicDlg::refillTree(const QString& select)
{
    tree_->fill(select);
    if (grid_->currentAssembly().isEmpty() || assemblyList().indexOf(grid_->currentAssembly()) < 0) {
        grid_->setCurrentAssembly(tree_->firstVisibleText());
        grid_->reload();
    }
    updateMiniMenu();
}

void VennicDlg::updateMiniMenu()
{
    // All slots are enabled first, which undoes the disabling done below on an earlier call.
    for (int i = 0; i < CMiniMenu::kSlots; ++i)
        mini_->setSlot(i, i, true);
    int count = 4;
    const QString table = grid_->table();
    if (table == QLatin1String("BOM")) {
        count = 7;
        // With no assembly there is nothing to act on, so only slot 5, which adds one, stays
        // enabled. BOM shows seven slots, PART five with the copy command, and the other tables
        // the first four.
        if (assemblyList().isEmpty())
            for (int i = 0; i < CMiniMenu::kSlots; ++i)
                mini_->setEnabledItem(i, i == 5);
    } else if (table == QLatin1String("PART")) {
        count = 5;
    }
    mini_->setItemCount(count);
    update();
}

void VennicDlg::onAssemblySelected(int k)
{
    const AssemblyList& list = assemblyList();
    // The index comes from the tree and is checked against the current list, so a negative or
    // outdated one does nothing.
    if (k < 0 || k >= list.entries.size())
        return;
    grid_->setCurrentAssembly(list.entries[k].name);
    grid_->activateFirstPanel();
    grid_->reload();
}

void VennicDlg::showAbout()
{
    CSplash about(false, this);
    about.exec();
}

void VennicDlg::contextMenuEvent(QContextMenuEvent* e)
{
    // Desktops have no common system menu: the About command lives in the menus' context menu.
    QWidget* at = childAt(e->pos());
    if (at != menu_ && at != mini_)
        return;
    QMenu menu(this);
    menu.addAction(translate("About Kestrum..."), this, &VennicDlg::showAbout);
    menu.exec(e->globalPos());
}

void VennicDlg::closeEvent(QCloseEvent* e)
{
    // The flag lets a second close event pass without saving the table displays again. Tables that
    // are not defined are left out.
    if (!saved_) {
        Database::Scope scope;
        for (const QString& t : displaySaveOrder())
            if (const TableDef* def = appData().table(t))
                saveTableDisplay(*def, t);
        saved_ = true;
    }
    e->accept();
}

} // namespace kestrum
