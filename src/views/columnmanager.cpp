/*
 * Lets the user add and delete their own columns of a table, with Cancel putting everything back.
 * columns_ refers to the caller's list, model_ works over that same list, and before_ is a copy
 * taken when the window is made. Each successful add or delete is followed by refill, which
 * rebuilds the visible list from the model. Closing runs through done, where any result but
 * Accepted restores the copy; the caller reads changed() afterwards.
 */
#include "views/columnmanager.h"

#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrum {

// Members are initialised in the order of their declaration, so before_ copies the list before
// model_ is given it.
ColumnManager::ColumnManager(UserColumnList& list, const TableDef& def, QWidget* parent)
    : QDialog(parent), columns_(list), before_(list), model_(list, def)
{
    setObjectName(QStringLiteral("columnManager"));
    setHelpTopic(this, "columns");
    setWindowTitle(translate("Column Manager"));
    dialogColours(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("columnList"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("nameEdit"));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("typeCombo"));
    // Entries keep the order of userColumnTypes(), because addColumn passes the index and not the
    // translated text.
    for (const QString& t : userColumnTypes())
        type_->addItem(translate(t));
    type_->setCurrentIndex(0);
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(translate("Column Name:"), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    auto* typeLabel = new QLabel(translate("Type:"), this);
    typeLabel->setObjectName(QStringLiteral("typeLabel"));
    form->addRow(nameLabel, name_);
    form->addRow(typeLabel, type_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(list_, 1);
    lay->addLayout(form);
    auto* add = new PictureButton(PictureButton::Add, QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &PictureButton::clicked, this, &ColumnManager::addColumn);
    auto* remove = new PictureButton(PictureButton::Delete, QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    connect(remove, &PictureButton::clicked, this, &ColumnManager::deleteColumn);
    auto* ok = new PictureButton(PictureButton::Ok, QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &PictureButton::clicked, this, &ColumnManager::confirm);
    auto* cancel = new PictureButton(PictureButton::Cancel, QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &PictureButton::clicked, this, &ColumnManager::reject);
    lay->addLayout(buttonRow({add, remove, ok, cancel}));
    refill();
    resize(420, 360);
}

void ColumnManager::refill()
{
    list_->clear();
    for (const auto& [name, entry] : model_.items()) {
        auto* item = new QListWidgetItem(name, list_);
        // The entry number travels with the item, so deleteColumn does not depend on the row where
        // the name is shown.
        item->setData(Qt::UserRole, entry);
    }
}

void ColumnManager::addColumn()
{
    // A refused add leaves the typed name in place for correction.
    if (model_.add(name_->text(), type_->currentIndex())) {
        name_->clear();
        refill();
    }
}

void ColumnManager::deleteColumn()
{
    QListWidgetItem* item = list_->currentItem();
    // With nothing selected the model gets -1 as the entry.
    if (model_.remove(item ? item->data(Qt::UserRole).toInt() : -1))
        refill();
}

void ColumnManager::confirm()
{
    if (!model_.ok())
        return;  // the database said why; the window stays for another try or Cancel
    // Must be set before accept(), which ends exec() and lets the caller ask changed().
    changed_ = model_.changed();
    accept();
}

void ColumnManager::done(int result)
{
    // Cancel or closing the window: the list is as it was, nothing reaches the tables.
    if (result != QDialog::Accepted) {
        // Assigning through the reference writes into the caller's own list.
        columns_ = before_;
        changed_ = false;
    }
    QDialog::done(result);
}

} // namespace kestrum
