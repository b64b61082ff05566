/*
 * Passes the user's input to a PartSearch object and shows what that object holds afterwards. Each
 * search, choice of a result or transfer first checks and then sets busy_, sends the progress to
 * the window's bar and label, and runs the operation; searching, choosing and sorting end in
 * showSelection, which brings the marked row and the picture in line. A transfer that took effect
 * goes on to the costs, the tree and the rows of the grid. The grid in turn reports its selected
 * part through handOver.
 */
#include "views/partsearchwindow.h"

#include "bom/partkey.h"
#include "bom/rollup.h"
#include "partsearch/fetch.h"
#include "platform/language.h"
#include "platform/widgets/qtplatform.h"
#include "shell/drawing.h"
#include "shell/gridpane.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"
#include "views/pictureframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrum {

namespace {
// Shows the download progress of the search in the window while an operation runs.
class WindowProgress : public QtProgress {
public:
    // The current progress is remembered before the body replaces it, so that the destructor can
    // put it back. Objects of this class must therefore end in the reverse order of their
    // creation, as local variables do.
    WindowProgress(QProgressBar* bar, QLabel* status) : bar_(bar), status_(status), previous_(&progress())
    {
        setProgress(this);
    }
    ~WindowProgress() override { setProgress(previous_); }
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    void setRange(int low, int high) override { bar_->setRange(low, high); }
    void setPosition(int pos) override { bar_->setValue(pos); }
    void setStatus(const QString& text) override { status_->setText(text); }

private:
    QProgressBar* bar_;
    QLabel* status_;
    Progress* previous_;
};

// Keeps the window's commands from starting again while one runs (downloads let events through).
class Busy {
public:
    // The destructor clears the flag on every way out of the scope. It sets false rather than the
    // earlier value, so an inner Busy on the same flag would release it too soon; that is why the
    // commands test busy_ before creating one.
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};
} // namespace

// Qt::Window makes this a window of its own although the grid is its parent, and the grid still
// deletes it.
PartSearchWindow::PartSearchWindow(GridPane* grid) : QDialog(grid, Qt::Window), grid_(grid)
{
    setObjectName(QStringLiteral("partSearchWindow"));
    setHelpTopic(this, "partsearch");
    setWindowTitle(partSearchCaption());
    setModal(false);
    // Must come before the style sheet below, which is appended to the one already set.
    dialogColours(this);
    // The check boxes show their box on the blue too.
    setStyleSheet(styleSheet()
                  + QStringLiteral("QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid white;"
                                   "  border-radius: 2px; background: rgb(32,32,32); }"
                                   "QCheckBox::indicator:checked { background: rgb(0,229,255); }"));
    resize(940, 560);

    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("searchEdit"));
    auto* searchButton = new PictureButton(PictureButton::Search, QStringLiteral("Search"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    stores_ = new QComboBox(this);
    stores_->setObjectName(QStringLiteral("storeCombo"));
    stores_->addItems(element14Stores());

    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("resultList"));
    // The view does not own its model; the results stay part of search_.
    list_->setModel(&search_.results());
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->setStyleSheet(QStringLiteral("QTableView { background: black; color: rgb(128,255,255); "
                                        "gridline-color: rgb(70,70,70); selection-background-color: rgb(60,80,160); "
                                        "selection-color: white; }"));
    picture_ = new PictureFrame(this);
    picture_->setObjectName(QStringLiteral("pictureFrame"));
    picture_->setFixedSize(220, 220);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 16);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));
    transfer_ = new PictureButton(PictureButton::Text, QStringLiteral("Transfer"), this);
    transfer_->setObjectName(QStringLiteral("transferButton"));
    rename_ = new QCheckBox(translate("Rename Part"), this);
    rename_->setObjectName(QStringLiteral("renameBox"));
    pdf_ = new QCheckBox(translate("Transfer PDF"), this);
    pdf_->setObjectName(QStringLiteral("pdfBox"));

    auto* top = new QHBoxLayout;
    top->addWidget(box_, 1);
    top->addWidget(searchButton);
    top->addWidget(stores_);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(picture_);
    side->addStretch(1);
    side->addWidget(rename_);
    side->addWidget(pdf_);
    side->addWidget(transfer_, 0, Qt::AlignHCenter);
    middle->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bar_, 1);
    bottom->addWidget(status_, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(middle, 1);
    lay->addLayout(bottom);

    // Each column as wide as 12 pixels per character of its title.
    for (int c = 0; c < ResultColumnCount; ++c)
        list_->setColumnWidth(c, 12 * int(translate(resultColumnTitles().at(c)).size()));

    connect(searchButton, &QAbstractButton::clicked, this, &PartSearchWindow::searchParts);
    connect(transfer_, &QAbstractButton::clicked, this, &PartSearchWindow::transferResult);
    // Choosing another store only notes the index. The offers change with the next search.
    connect(stores_, &QComboBox::currentIndexChanged, this, [this](int i) { search_.storeIndex = i; });
    // The clicked signal comes from the mouse only, so the selectRow call in showSelection does
    // not lead back into selectResult.
    connect(list_, &QTableView::clicked, this, [this](const QModelIndex& i) { selectResult(i.row()); });
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortResults(c); });
    if (grid)
        connect(grid, &GridPane::partSelected, this, &PartSearchWindow::handOver);
    hide();
}

PartSearchWindow::~PartSearchWindow() = default;

// The window is found by its type among the direct children of the grid, so no separate record of
// it is needed. The grid must not be null.
PartSearchWindow* PartSearchWindow::of(GridPane* grid)
{
    if (auto* window = grid->findChild<PartSearchWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return window;
    return new PartSearchWindow(grid);
}

void PartSearchWindow::showWindow()
{
    // While the window is still hidden this only fills the search box; if it is already open,
    // handOver also starts a search.
    if (grid_)
        handOver(grid_->selectedPart());
    // The setting is read again at each showing, before the store list is shown or hidden, so a
    // change made in the meantime takes effect.
    search_.readServiceSetting();
    stores_->setVisible(search_.storeListVisible());
    place();
    show();
    raise();
    activateWindow();
}

void PartSearchWindow::handOver(const QString& partNumber)
{
    // A grid reloaded by our own transfer must not start a search behind it.
    if (busy_)
        return;
    // Both the search object and the box get the number, since searchParts takes its text from the
    // box.
    search_.handOver(partNumber, 0);
    box_->setText(partNumber);
    if (isVisible())
        searchParts();
}

void PartSearchWindow::searchParts()
{
    if (busy_)
        return;
    Busy busy(busy_);
    WindowProgress shown(bar_, status_);
    // The widgets are read at the moment of the search, so a number typed over the one from the
    // grid is the one looked up.
    search_.searchBox = box_->text();
    search_.storeIndex = stores_->currentIndex();
    (void)search_.searchParts();
    stores_->setVisible(search_.storeListVisible());
    showSelection();
}

void PartSearchWindow::selectResult(int row)
{
    // A negative row means that no result was hit.
    if (busy_ || row < 0)
        return;
    Busy busy(busy_);
    WindowProgress shown(bar_, status_);
    search_.selectRow(row);
    showSelection();
}

void PartSearchWindow::sortResults(int column)
{
    search_.sortColumn(column);
    // Sorting can move the chosen result to another row, so the mark in the list is set anew.
    showSelection();
}

void PartSearchWindow::showSelection()
{
    // A negative row stands for no selection; the mark is then removed from the list, while the
    // picture follows picturePath in both cases.
    const int row = search_.selectedRow();
    if (row >= 0)
        list_->selectRow(row);
    else
        list_->clearSelection();
    picture_->setPicture(search_.picturePath());
}

void PartSearchWindow::transferResult()
{
    if (busy_)
        return;
    Busy busy(busy_);
    transfer_->setEnabled(false);
    // Draws the disabled button at once instead of waiting for the event loop, which the transfer
    // holds up. The repaint at the end does the same for the enabled state.
    transfer_->repaint();
    {
        // The inner block puts the former progress back before the button is enabled again. busy_
        // stays set until the method returns, and so covers the reload of the grid too.
        WindowProgress shown(bar_, status_);
        search_.renamePart = rename_->isChecked();
        search_.transferPdf = pdf_->isChecked();
        // Has to be read before the transfer, which may rename the part; the old number is needed
        // below to recognise the assembly shown in the grid.
        const QString before = search_.currentPartNumber();
        (void)search_.transferResult();
        // Without the flag, costs, tree and grid are left alone. The grid pointer is tested
        // because a QPointer turns null when its object is deleted.
        if (search_.takeTransferFlag() && grid_) {
            const QString part = search_.currentPartNumber();
            // The costs are passed on first and the reload comes last, so the grid reads its rows
            // after all the other changes.
            propagateCost(part);
            // A number that differs only in its text, with the same key, counts as renamed too,
            // because the tree shows the text.
            if (partKey(before) != partKey(part) || before != part) {
                // A renamed assembly stays the one the grid shows, and the tree shows its number.
                if (partKey(grid_->currentAssembly()) == partKey(before))
                    grid_->setCurrentAssembly(part);
                emit grid_->treeRefillRequested(grid_->currentAssembly());
            }
            grid_->reload();
        }
    }
    transfer_->setEnabled(true);
    transfer_->repaint();
}

void PartSearchWindow::keyPressEvent(QKeyEvent* e)
{
    // Both Enter keys search from anywhere in the window. They are not passed on, since QDialog
    // would use them to click a default button; other keys, such as Escape, keep their usual
    // effect.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        searchParts();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PartSearchWindow::place()
{
    // Done once only, so a window the user has moved stays where it was put. For a grid 1400
    // pixels wide and a window of 940, the left edge lands at 1400 - 940 - 50 = 410 within the
    // grid.
    if (placed_ || !grid_)
        return;
    placed_ = true;
    // To the right of the grid, 50 pixels in from its right edge and 115 pixels down.
    move(grid_->mapToGlobal(QPoint(grid_->width() - width() - 50, 115)));
}

} // namespace kestrum
