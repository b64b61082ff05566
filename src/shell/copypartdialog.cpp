/*
 * Builds a one-field form for the new part number and hands source and number to copyPartOk when
 * OK is clicked.
 */
#include "shell/copypartdialog.h"

#include "bom/partdialogs.h"
#include "platform/language.h"
#include "shell/formdialog.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"

#include <QLineEdit>

namespace kestrum {

CopyPartDialog::CopyPartDialog(const QString& source, QWidget* parent) : QDialog(parent), source_(source)
{
    setObjectName(QStringLiteral("copyPartDialog"));
    setHelpTopic(this, "grid");
    setWindowTitle(translate("Copy Part"));
    const FormControls form = buildForm(this, {{"numberEdit", "New Part #"}});
    number_ = form.edits[0];
    ok_ = form.ok;
    cancel_ = form.cancel;
    connect(ok_, &PictureButton::clicked, this, &CopyPartDialog::copyPart);
}

void CopyPartDialog::copyPart()
{
    // The dialog closes only on success; otherwise it stays open with the typed number still
    // there.
    if (copyPartOk(source_, number_->text()))
        accept();
}

} // namespace kestrum
