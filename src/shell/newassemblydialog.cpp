#include "shell/newassemblydialog.h"

#include "bom/partdialogs.h"
#include "shell/drawing.h"
#include "shell/formdialog.h"
#include "shell/picturebutton.h"

#include <QLineEdit>

namespace kestrum {

NewAssemblyDialog::NewAssemblyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("151"));
    setWindowTitle(QStringLiteral("Add New Assy"));
    buildForm(this, {{1023, "Assembly #"}, {1025, "Description"}});
    translateDialog(this, {1023, 1025});
    for (auto* b : findChildren<PictureButton*>())
        connect(b, &PictureButton::command, this, &NewAssemblyDialog::onCommand);
}

QLineEdit* NewAssemblyDialog::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
PictureButton* NewAssemblyDialog::button(int id) const { return findChild<PictureButton*>(QString::number(id)); }

void NewAssemblyDialog::onCommand(int id)
{
    if (id == 2) {
        reject();
    } else if (id == 1 && newAssemblyOk(edit(1024)->text(), edit(1026)->text())) {
        number_ = edit(1024)->text();
        accept();
    }
}

} // namespace kestrum
