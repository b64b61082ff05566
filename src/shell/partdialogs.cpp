/*
 * Builds three small dialogs whose widgets are found by number: each object name is a number in
 * text form, and the drawn buttons send theirs to the dialog's onCommand. The two entry dialogs
 * share buildForm and close with OK when the bill-of-materials rules accept the text. The approved
 * parts dialog stays open instead: each button changes the list held by parts_, and the visible
 * rows are filled again from it after a change.
 */
#include "shell/partdialogs.h"

#include "bom/partdialogs.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/graphicbutton.h"
#include "shell/vennic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrum {

namespace {
// Labels and fields in rows, the drawn OK and CANCEL buttons below them.
void buildForm(QDialog* dlg, const QList<std::pair<int, const char*>>& rows)
{
    // A row's number names its label and the next number names its field, so 1023 gives label 1023
    // and field 1024. Numbers of neighbouring rows must therefore lie at least two apart.
    dialogColours(dlg);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    int r = 0;
    for (const auto& [labelId, text] : rows) {
        auto* label = new QLabel(QString::fromUtf8(text), dlg);
        label->setObjectName(QString::number(labelId));
        auto* edit = new QLineEdit(dlg);
        edit->setObjectName(QString::number(labelId + 1));
        edit->setMinimumWidth(260);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // 1 and 2 are the numbers that the onCommand methods test for OK and CANCEL, and they also
    // select the buttons' pictures.
    for (int id : {1, 2}) {
        auto* b = new CGraphicButton(id, id == 1 ? QStringLiteral("OK") : QStringLiteral("CANCEL"), dlg);
        b->setFixedSize(44, 44);
        buttons->addWidget(b);
    }
    auto* lay = new QVBoxLayout(dlg);
    lay->setContentsMargins(20, 18, 20, 12);
    lay->setSpacing(14);
    lay->addLayout(grid);
    lay->addLayout(buttons);
}
} // namespace

NewAssy::NewAssy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("151"));
    setWindowTitle(QStringLiteral("Add New Assy"));
    buildForm(this, {{1023, "Assembly #"}, {1025, "Description"}});
    // Runs after buildForm, since the labels are addressed by the numbers it gave them.
    translateDialog(this, {1023, 1025});
    for (auto* b : findChildren<CGraphicButton*>())
        connect(b, &CGraphicButton::command, this, &NewAssy::onCommand);
}

// Gives null for a number the dialog does not have. onCommand relies on fields 1024 and 1026,
// which follow from the rows 1023 and 1025.
QLineEdit* NewAssy::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
CGraphicButton* NewAssy::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

void NewAssy::onCommand(int id)
{
    // Cancel is handled first, without looking at the fields. When OK is refused neither branch
    // closes the dialog, and the text stays for correction.
    if (id == 2) {
        reject();
    } else if (id == 1 && newAssemblyOk(edit(1024)->text(), edit(1026)->text())) {
        number_ = edit(1024)->text();
        accept();
    }
}

CopyPart::CopyPart(const QString& source, QWidget* parent) : QDialog(parent), source_(source)
{
    setObjectName(QStringLiteral("168"));
    setWindowTitle(QStringLiteral("Copy Part"));
    // The template numbers the label 1059 and the field 1058.
    buildForm(this, {{1057, "New Part #"}});
    // buildForm can only number a field one above its label, so 1057 is passed to get field 1058
    // and the label is renamed afterwards. This has to come before translateDialog, which is given
    // 1059.
    findChild<QLabel*>(QStringLiteral("1057"))->setObjectName(QStringLiteral("1059"));
    translateDialog(this, {1059});
    for (auto* b : findChildren<CGraphicButton*>())
        connect(b, &CGraphicButton::command, this, &CopyPart::onCommand);
}

QLineEdit* CopyPart::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
CGraphicButton* CopyPart::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

void CopyPart::onCommand(int id)
{
    // The source given to the constructor is copied under the typed number; if the rules refuse,
    // the dialog stays open.
    if (id == 2)
        reject();
    else if (id == 1 && copyPartOk(source_, edit(1058)->text()))
        accept();
}

ApprovedPartsDlg::ApprovedPartsDlg(qint64 partId, const QString& cellText, QWidget* parent)
    : QDialog(parent), parts_(std::make_unique<ApprovedParts>(partId, cellText))
{
    setObjectName(QStringLiteral("166"));
    setWindowTitle(translate("Approved Parts"));
    dialogColours(this);
    candidates_ = new QComboBox(this);
    candidates_->setObjectName(QStringLiteral("1056"));
    candidates_->addItems(ApprovedParts::candidates());
    // Without this the combo box would start on its first candidate, and ADD could add a part
    // nobody had chosen.
    candidates_->setCurrentIndex(-1);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("1028"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({translate("#"), translate("Approved Parts")});
    list_->setColumnWidth(0, 25);
    list_->setMinimumSize(300, 200);
    list_->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(16,16,16); color: rgb(0,255,255); }"));
    auto* buttons = new QHBoxLayout;
    // The numbers are those onCommand tests, and each has a picture, so the words appear as tool
    // tips. The button itself translates them.
    for (auto [id, label] : {std::pair{5, "ADD"}, std::pair{4, "delete"}, std::pair{8120, "favorite"}}) {
        auto* b = new CGraphicButton(id, QString::fromLatin1(label), this);
        b->setFixedSize(id == 8120 ? QSize(90, 44) : QSize(44, 44));
        connect(b, &CGraphicButton::command, this, &ApprovedPartsDlg::onCommand);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(candidates_);
    lay->addWidget(list_);
    lay->addLayout(buttons);
    // Comes last because it needs both parts_ and list_.
    fill();
}

// Defined here and not in the header, where ApprovedParts is only declared: the unique_ptr needs
// the full type to delete it.
ApprovedPartsDlg::~ApprovedPartsDlg() = default;

QString ApprovedPartsDlg::text() const { return parts_->text(); }
CGraphicButton* ApprovedPartsDlg::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

// Rebuilds the rows in the order of parts_->rows(), numbered from 1 for display. Clearing the list
// also drops the selection.
void ApprovedPartsDlg::fill()
{
    list_->clear();
    int n = 0;
    for (const QString& number : parts_->rows())
        list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(++n), number}));
}

// The positions count from 0, so the row shown as 1 is returned as 0. They match parts_->rows()
// because fill() keeps its order and the view is not sorted.
QList<int> ApprovedPartsDlg::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

// The list is filled again only when parts_ reports success, so a refused command leaves the rows
// and the selection as they were.
void ApprovedPartsDlg::onCommand(int id)
{
    if (id == 5 && parts_->add(candidates_->currentText()))
        fill();
    else if (id == 4) {
        if (parts_->remove(selectedRows()))
            fill();
    } else if (id == 8120 && parts_->favorite(selectedRows())) {
        fill();
        // fill() has removed the selection, so the first row is selected anew, unless the list is
        // empty.
        if (list_->topLevelItemCount() > 0)
            list_->topLevelItem(0)->setSelected(true);
    }
}

} // namespace kestrum
