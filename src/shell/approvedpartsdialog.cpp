#include "shell/approvedpartsdialog.h"

#include "bom/partdialogs.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/picturebutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrum {

ApprovedPartsDialog::ApprovedPartsDialog(qint64 partId, const QString& cellText, QWidget* parent)
    : QDialog(parent), parts_(std::make_unique<ApprovedParts>(partId, cellText))
{
    setObjectName(QStringLiteral("166"));
    setWindowTitle(translate("Approved Parts"));
    dialogColours(this);
    candidates_ = new QComboBox(this);
    candidates_->setObjectName(QStringLiteral("1056"));
    candidates_->addItems(ApprovedParts::candidates());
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
    for (auto [id, label] : {std::pair{5, "ADD"}, std::pair{4, "delete"}, std::pair{8120, "favorite"}}) {
        auto* b = new PictureButton(id, QString::fromLatin1(label), this);
        b->setFixedSize(id == 8120 ? QSize(90, 44) : QSize(44, 44));
        connect(b, &PictureButton::command, this, &ApprovedPartsDialog::onCommand);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(candidates_);
    lay->addWidget(list_);
    lay->addLayout(buttons);
    fill();
}

ApprovedPartsDialog::~ApprovedPartsDialog() = default;

QString ApprovedPartsDialog::text() const { return parts_->text(); }
PictureButton* ApprovedPartsDialog::button(int id) const { return findChild<PictureButton*>(QString::number(id)); }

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
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

void ApprovedPartsDialog::onCommand(int id)
{
    if (id == 5 && parts_->add(candidates_->currentText()))
        fill();
    else if (id == 4) {
        if (parts_->remove(selectedRows()))
            fill();
    } else if (id == 8120 && parts_->favorite(selectedRows())) {
        fill();
        if (list_->topLevelItemCount() > 0)
            list_->topLevelItem(0)->setSelected(true);
    }
}

} // namespace kestrum
