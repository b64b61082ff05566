/*
 * Asks for the number and description of a new assembly, lets the bill-of-materials rules create
 * it, and closes with OK only if they agree.
 */
#include "shell/newassemblydialog.h"

#include "bom/partdialogs.h"
#include "platform/language.h"
#include "shell/formdialog.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"

#include <QLineEdit>

namespace kestrum {

NewAssemblyDialog::NewAssemblyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newAssemblyDialog"));
    setHelpTopic(this, "grid");
    setWindowTitle(translate("Add New Assy"));
    const FormControls form = buildForm(this, {{"numberEdit", "Assembly #"}, {"descriptionEdit", "Description"}});
    // The fields come back in the order of the rows above, so changing that order means changing
    // these indexes too.
    number_ = form.edits[0];
    description_ = form.edits[1];
    ok_ = form.ok;
    cancel_ = form.cancel;
    connect(ok_, &PictureButton::clicked, this, &NewAssemblyDialog::addAssembly);
}

void NewAssemblyDialog::addAssembly()
{
    // On refusal the dialog stays open with the typed text. The number is stored before accept(),
    // so the caller can read it once the dialog has closed.
    if (newAssemblyOk(number_->text(), description_->text())) {
        assembly_ = number_->text();
        accept();
    }
}

} // namespace kestrum
