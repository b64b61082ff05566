#include "views/columnpicker.h"

#include "data/appdata.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/graphicbutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrum {

namespace {

QHBoxLayout* buttonRow(QDialog* dialog, const QList<QPair<int, const char*>>& buttons, const std::function<void(int)>& onCommand)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const auto& [id, label] : buttons) {
        CGraphicButton* b = attachButton(dialog, id, QString::fromLatin1(label));
        b->setObjectName(QString::number(id));
        QObject::connect(b, &CGraphicButton::command, dialog, onCommand);
        row->addWidget(b);
    }
    return row;
}

} // namespace

ColumnManager::ColumnManager(UserColumnList& list, const TableDef& def, QWidget* parent)
    : QDialog(parent), columns_(list), before_(list), model_(list, def)
{
    setObjectName(QStringLiteral("2002"));
    setWindowTitle(translate("Column Manager"));
    dialogColours(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1061"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1062"));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("1015"));
    for (const QString& t : userColumnTypes())
        type_->addItem(translate(t));
    type_->setCurrentIndex(0);
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(translate("Column Name:"), this);
    nameLabel->setObjectName(QStringLiteral("9001"));
    auto* typeLabel = new QLabel(translate("Type:"), this);
    typeLabel->setObjectName(QStringLiteral("9000"));
    form->addRow(nameLabel, name_);
    form->addRow(typeLabel, type_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(list_, 1);
    lay->addLayout(form);
    lay->addLayout(buttonRow(this, {{5, "Add"}, {4, "Delete"}, {1, "OK"}, {2, "Cancel"}}, [this](int id) { onCommand(id); }));
    refill();
    resize(420, 360);
}

void ColumnManager::refill()
{
    list_->clear();
    for (const auto& [name, entry] : model_.items()) {
        auto* item = new QListWidgetItem(name, list_);
        item->setData(Qt::UserRole, entry);
    }
}

void ColumnManager::onCommand(int id)
{
    switch (id) {
    case 5:
        if (model_.add(name_->text(), type_->currentIndex())) {
            name_->clear();
            refill();
        }
        break;
    case 4: {
        QListWidgetItem* item = list_->currentItem();
        if (model_.remove(item ? item->data(Qt::UserRole).toInt() : -1))
            refill();
        break;
    }
    case 1:
        if (!model_.ok())
            break;  // the database said why; the window stays for another try or Cancel
        changed_ = model_.changed();
        accept();
        break;
    case 2:
        reject();
        break;
    default:
        break;
    }
}

void ColumnManager::done(int result)
{
    // Cancel or closing the window: the list is as it was, nothing reaches the tables.
    if (result != QDialog::Accepted) {
        columns_ = before_;
        changed_ = false;
    }
    QDialog::done(result);
}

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
