/*
 * Shows a table's columns as a list of ticks and writes them into the table definition on OK.
 * Until confirm runs, the ticks live in the list items alone, so Cancel has no visibility to
 * restore. User columns are handled by a ColumnManager opened on the application's shared list; it
 * has its own OK and Cancel, and its outcome is gathered in columnsChanged_.
 */
#include "views/columnpicker.h"

#include "data/appdata.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"
#include "views/columnmanager.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrum {

ColumnPicker::ColumnPicker(TableDef& def, QWidget* parent) : QDialog(parent), def_(def)
{
    setObjectName(QStringLiteral("columnPicker"));
    setHelpTopic(this, "columns");
    setWindowTitle(translate("Column Picker"));
    dialogColours(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("columnList"));
    list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(16,16,16); color: rgb(0,255,255); }"));
    // Row i stands for column i, and confirm relies on it: sorting or filtering this list would
    // put ticks on the wrong columns.
    for (const ColumnDef& c : def_.columns) {
        auto* item = new QListWidgetItem(translate(c.name), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    auto* heading = new QLabel(translate("Column"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(list_, 1);
    auto* ok = new PictureButton(PictureButton::Ok, QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &PictureButton::clicked, this, &ColumnPicker::confirm);
    auto* cancel = new PictureButton(PictureButton::Cancel, QStringLiteral("CANCEL"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &PictureButton::clicked, this, &ColumnPicker::reject);
    auto* user = new PictureButton(PictureButton::Text, QStringLiteral("User Column"), this);
    user->setObjectName(QStringLiteral("userColumnButton"));
    connect(user, &PictureButton::clicked, this, &ColumnPicker::manageUserColumns);
    lay->addLayout(buttonRow({ok, cancel, user}));
    resize(360, 480);
}

void ColumnPicker::confirm()
{
    // The smaller count ends the loop: with 12 columns and 10 rows, the last two columns keep
    // their visibility.
    for (int i = 0; i < def_.columnCount() && i < list_->count(); ++i)
        def_.columns[i].visible = list_->item(i)->checkState() == Qt::Checked ? 1 : 0;
    accept();
}

void ColumnPicker::manageUserColumns()
{
    ColumnManager manager(appData().userColumns, def_, this);
    manager.exec();
    // The manager can be opened more than once; the "or" keeps an earlier change when a later
    // visit is cancelled.
    columnsChanged_ = columnsChanged_ || manager.changed();
}

} // namespace kestrum
