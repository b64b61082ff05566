/*
 * Builds the common layout of small entry dialogs: one label and edit field per row, with OK and
 * Cancel below at the right. The new controls are children of the dialog, and the returned struct
 * only points to them. Cancel is connected here, while OK is left for the caller to connect.
 */
#include "shell/formdialog.h"

#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/picturebutton.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrum {

FormControls buildForm(QDialog* dlg, const QList<FormRow>& rows)
{
    dialogColours(dlg);
    FormControls controls;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    int r = 0;
    for (const FormRow& row : rows) {
        const QString name = QLatin1String(row.name);
        auto* label = new QLabel(translate(row.label), dlg);
        // The label's object name follows the field's: "numberEdit" gives "numberLabel".
        label->setObjectName(QString(name).replace(QLatin1String("Edit"), QLatin1String("Label")));
        auto* edit = new QLineEdit(dlg);
        edit->setObjectName(name);
        edit->setMinimumWidth(260);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        // Kept in row order, because callers pick their fields by index.
        controls.edits << edit;
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    controls.ok = new PictureButton(PictureButton::Ok, QStringLiteral("OK"), dlg);
    controls.ok->setObjectName(QStringLiteral("okButton"));
    controls.cancel = new PictureButton(PictureButton::Cancel, QStringLiteral("CANCEL"), dlg);
    controls.cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(controls.cancel, &PictureButton::clicked, dlg, &QDialog::reject);
    for (PictureButton* b : {controls.ok, controls.cancel}) {
        b->setFixedSize(44, 44);
        buttons->addWidget(b);
    }
    // Installs itself as the dialog's layout, so the dialog must not have one already.
    auto* lay = new QVBoxLayout(dlg);
    lay->setContentsMargins(20, 18, 20, 12);
    lay->setSpacing(14);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    return controls;
}

} // namespace kestrum
