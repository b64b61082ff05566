#include "views/columnmanager.h"

#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/picturebutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrum {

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

} // namespace kestrum
