#include "views/columnpicker.h"

#include "data/appdata.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/picturebutton.h"
#include "views/columnmanager.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrum {

ColumnPicker::ColumnPicker(TableDef& def, QWidget* parent) : QDialog(parent), def_(def)
{
    setObjectName(QStringLiteral("136"));
    setWindowTitle(translate("Column Picker"));
    dialogColours(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1006"));
    list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(16,16,16); color: rgb(0,255,255); }"));
    for (const ColumnDef& c : def_.columns) {
        auto* item = new QListWidgetItem(translate(c.name), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    auto* heading = new QLabel(translate("Column"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(list_, 1);
    lay->addLayout(buttonRow(this, {{1, "OK"}, {2, "CANCEL"}, {3, "User Column"}}, [this](int id) { onCommand(id); }));
    resize(360, 480);
}

void ColumnPicker::onCommand(int id)
{
    switch (id) {
    case 1:
        for (int i = 0; i < def_.columnCount() && i < list_->count(); ++i)
            def_.columns[i].visible = list_->item(i)->checkState() == Qt::Checked ? 1 : 0;
        accept();
        break;
    case 2:
        reject();
        break;
    case 3: {
        ColumnManager manager(appData().userColumns, def_, this);
        manager.exec();
        columnsChanged_ = columnsChanged_ || manager.changed();
        break;
    }
    default:
        break;
    }
}

} // namespace kestrum
