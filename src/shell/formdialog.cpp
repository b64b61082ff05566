#include "shell/formdialog.h"

#include "shell/drawing.h"
#include "shell/picturebutton.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrum {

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
        auto* b = new PictureButton(id, id == 1 ? QStringLiteral("OK") : QStringLiteral("CANCEL"), dlg);
        b->setFixedSize(44, 44);
        buttons->addWidget(b);
    }
    auto* lay = new QVBoxLayout(dlg);
    lay->setContentsMargins(20, 18, 20, 12);
    lay->setSpacing(14);
    lay->addLayout(grid);
    lay->addLayout(buttons);
}

} // namespace kestrum
