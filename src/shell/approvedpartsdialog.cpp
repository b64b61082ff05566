/*
 * Lets the user edit the approved parts of one part: pick a candidate and add it, delete the
 * marked rows, or make a favourite. The list itself lives in parts_; each button passes its
 * request there and, when that reports success, fill() rebuilds the tree from it. Tree rows stand
 * in the order of parts_->rows(), so a row's position is what removal and favourite refer to. The
 * caller gets the outcome from text().
 */
#include "shell/approvedpartsdialog.h"

#include "bom/partdialogs.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrum {

ApprovedPartsDialog::ApprovedPartsDialog(qint64 partId, const QString& cellText, QWidget* parent)
    : QDialog(parent), parts_(std::make_unique<ApprovedParts>(partId, cellText))
{
    setObjectName(QStringLiteral("approvedPartsDialog"));
    setHelpTopic(this, "attachments");
    setWindowTitle(translate("Approved Parts"));
    dialogColours(this);
    candidates_ = new QComboBox(this);
    candidates_->setObjectName(QStringLiteral("candidateCombo"));
    candidates_->addItems(ApprovedParts::candidates());
    // Nothing is preselected, so adding needs a deliberate choice; until then currentText() is
    // empty.
    candidates_->setCurrentIndex(-1);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("approvedList"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({translate("#"), translate("Approved Parts")});
    list_->setColumnWidth(0, 25);
    list_->setMinimumSize(300, 200);
    list_->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(16,16,16); color: rgb(0,255,255); }"));
    auto* buttons = new QHBoxLayout;
    add_ = new PictureButton(PictureButton::Add, QStringLiteral("ADD"), this);
    add_->setObjectName(QStringLiteral("addButton"));
    connect(add_, &PictureButton::clicked, this, &ApprovedPartsDialog::addPart);
    remove_ = new PictureButton(PictureButton::Delete, QStringLiteral("delete"), this);
    remove_->setObjectName(QStringLiteral("deleteButton"));
    connect(remove_, &PictureButton::clicked, this, &ApprovedPartsDialog::removeParts);
    favourite_ = new PictureButton(PictureButton::Favourite, QStringLiteral("favorite"), this);
    favourite_->setObjectName(QStringLiteral("favouriteButton"));
    connect(favourite_, &PictureButton::clicked, this, &ApprovedPartsDialog::makeFavourite);
    for (PictureButton* b : {add_, remove_, favourite_}) {
        b->setFixedSize(b == favourite_ ? QSize(90, 44) : QSize(44, 44));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(candidates_);
    lay->addWidget(list_);
    lay->addLayout(buttons);
    fill();
}

// Defined here, where ApprovedParts is a complete type, which the unique_ptr member needs in order
// to delete it.
ApprovedPartsDialog::~ApprovedPartsDialog() = default;

QString ApprovedPartsDialog::text() const { return parts_->text(); }

// Clearing the tree also drops the selection. The number shown starts at 1, while selectedRows()
// counts from 0.
void ApprovedPartsDialog::fill()
{
    list_->clear();
    int n = 0;
    for (const QString& number : parts_->rows())
        list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(++n), number}));
}

QList<int> ApprovedPartsDialog::selectedRows() const
{
    QList<int> rows;
    // Walked from top to bottom, so the indexes come out ascending, whatever order the user
    // clicked in.
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

void ApprovedPartsDialog::addPart()
{
    if (parts_->add(candidates_->currentText()))
        fill();
}

void ApprovedPartsDialog::removeParts()
{
    if (parts_->remove(selectedRows()))
        fill();
}

void ApprovedPartsDialog::makeFavourite()
{
    if (!parts_->favorite(selectedRows()))
        return;
    fill();
    // The rebuild lost the selection, so the first row is marked afterwards, if there is one.
    if (list_->topLevelItemCount() > 0)
        list_->topLevelItem(0)->setSelected(true);
}

} // namespace kestrum
