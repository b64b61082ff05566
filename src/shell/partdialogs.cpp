#include "shell/partdialogs.h"

#include "bom/partdialogs.h"
#include "shell/drawing.h"
#include "shell/graphicbutton.h"
#include "shell/vennic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrum {

namespace {
// Labels and fields in rows, the drawn OK and CANCEL buttons below them.
void buildForm(QDialog* dlg, const QList<std::pair<int, const char*>>& rows)
{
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
    translateDialog(this, {1023, 1025});
    for (auto* b : findChildren<CGraphicButton*>())
        connect(b, &CGraphicButton::command, this, &NewAssy::onCommand);
}

QLineEdit* NewAssy::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
CGraphicButton* NewAssy::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

void NewAssy::onCommand(int id)
{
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
    findChild<QLabel*>(QStringLiteral("1057"))->setObjectName(QStringLiteral("1059"));
    translateDialog(this, {1059});
    for (auto* b : findChildren<CGraphicButton*>())
        connect(b, &CGraphicButton::command, this, &CopyPart::onCommand);
}

QLineEdit* CopyPart::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
CGraphicButton* CopyPart::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

void CopyPart::onCommand(int id)
{
    if (id == 2)
        reject();
    else if (id == 1 && copyPartOk(source_, edit(1058)->text()))
        accept();
}

} // namespace kestrum
