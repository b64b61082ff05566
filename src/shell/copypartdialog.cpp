#include "shell/copypartdialog.h"

#include "bom/partdialogs.h"
#include "shell/drawing.h"
#include "shell/formdialog.h"
#include "shell/picturebutton.h"

#include <QLabel>
#include <QLineEdit>

namespace kestrum {

CopyPartDialog::CopyPartDialog(const QString& source, QWidget* parent) : QDialog(parent), source_(source)
{
    setObjectName(QStringLiteral("168"));
    setWindowTitle(QStringLiteral("Copy Part"));
    // The template numbers the label 1059 and the field 1058.
    buildForm(this, {{1057, "New Part #"}});
    findChild<QLabel*>(QStringLiteral("1057"))->setObjectName(QStringLiteral("1059"));
    translateDialog(this, {1059});
    for (auto* b : findChildren<PictureButton*>())
        connect(b, &PictureButton::command, this, &CopyPartDialog::onCommand);
}

QLineEdit* CopyPartDialog::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
PictureButton* CopyPartDialog::button(int id) const { return findChild<PictureButton*>(QString::number(id)); }

void CopyPartDialog::onCommand(int id)
{
    if (id == 2)
        reject();
    else if (id == 1 && copyPartOk(source_, edit(1058)->text()))
        accept();
}

} // namespace kestrum
