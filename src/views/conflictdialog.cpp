/*
 * Asks what to do with a save that met someone else's change, and returns the answer as a
 * SaveChoice. The constructor builds one of two forms from the conflict: a deleted record gets a
 * short text and two ways out, a changed one also a table of its fields with three. Each button
 * leads to choose, which fills choice_ and closes the dialog. conflictResolver wraps the whole
 * exchange in a function that the saving code can call without knowing the dialog.
 */
#include "views/conflictdialog.h"

#include "platform/language.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrum {

ConflictDialog::ConflictDialog(const SaveConflict& conflict, QWidget* parent) : QDialog(parent), conflict_(conflict)
{
    setObjectName(QStringLiteral("conflictDialog"));
    setWindowTitle(translate(conflict.deleted ? "Deleted Meanwhile" : "Changed Meanwhile"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("conflictText"));
    text->setWordWrap(true);
    // Plain text keeps a name that contains markup characters from being read as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setText(conflict.deleted ? translate("Since you opened it, %1 deleted this record.").arg(conflict.by)
                                   : translate("Since you opened it, %1 changed this record.").arg(conflict.by));
    layout->addWidget(text);

    auto* buttons = new QDialogButtonBox(this);
    // The kind is captured by value for each button, so the click itself carries the answer. The
    // signals of the button box are not connected; the role serves the arrangement of the buttons.
    auto add = [&](const char* caption, const char* name, SaveChoice::Kind kind, QDialogButtonBox::ButtonRole role) {
        QPushButton* b = buttons->addButton(translate(caption), role);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, kind] { choose(kind); });
        return b;
    };
    if (conflict.deleted) {
        add("Save as New", "saveAsNewButton", SaveChoice::Kind::SaveAsNew, QDialogButtonBox::AcceptRole);
        add("Drop My Edit", "dropButton", SaveChoice::Kind::Drop, QDialogButtonBox::DestructiveRole);
    } else {
        fields_ = new QTableWidget(int(conflict.fields.size()), 5, this);
        fields_->setObjectName(QStringLiteral("conflictFields"));
        fields_->setHorizontalHeaderLabels(
            {translate("Field"), translate("When Opened"), translate("Theirs"), translate("Mine"), translate("Keep Mine")});
        fields_->verticalHeader()->hide();
        fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < conflict.fields.size(); ++r) {
            const FieldVersions& f = conflict.fields[r];
            const QStringList cells{f.column, f.shown, f.theirs, f.mine};
            for (int c = 0; c < cells.size(); ++c)
                fields_->setItem(r, c, new QTableWidgetItem(cells[c]));
            auto* keep = new QTableWidgetItem;
            keep->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            // Proposed: mine where they left the field alone, theirs where they changed it.
            keep->setCheckState(f.theirs == f.shown ? Qt::Checked : Qt::Unchecked);
            fields_->setItem(r, 4, keep);
        }
        fields_->resizeColumnsToContents();
        fields_->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(fields_);
        add("Keep Theirs", "keepTheirsButton", SaveChoice::Kind::KeepTheirs, QDialogButtonBox::AcceptRole);
        add("Overwrite", "overwriteButton", SaveChoice::Kind::Overwrite, QDialogButtonBox::DestructiveRole);
        add("Save as Reviewed", "reviewButton", SaveChoice::Kind::Reviewed, QDialogButtonBox::ApplyRole);
    }
    add("Cancel", "cancelButton", SaveChoice::Kind::Cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    resize(640, conflict.deleted ? 140 : 320);
}

void ConflictDialog::choose(SaveChoice::Kind kind)
{
    // The list of columns to keep starts empty and is filled for Reviewed alone. Row r of the
    // table belongs to conflict_.fields[r], so the rows must not be sorted or removed. fields_ is
    // null for a deleted record.
    choice_ = {kind, {}};
    if (kind == SaveChoice::Kind::Reviewed && fields_)
        for (int r = 0; r < fields_->rowCount(); ++r)
            if (fields_->item(r, 4)->checkState() == Qt::Checked)
                choice_.keepMine << conflict_.fields[r].column;
    if (kind == SaveChoice::Kind::Cancel)
        reject();
    else
        accept();
}

ConflictResolver conflictResolver(QWidget* parent)
{
    // The function holds just the pointer to parent, so it must not be called after that widget is
    // gone.
    return [parent](const SaveConflict& conflict) {
        ConflictDialog dialog(conflict, parent);
        dialog.exec();  // closed by Escape or its frame: Cancel, the choice it starts with
        return dialog.choice();
    };
}

} // namespace kestrum
