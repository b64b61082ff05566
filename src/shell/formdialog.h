#pragma once
// The layout of the small entry dialogs: labels and fields in rows, the drawn OK and CANCEL
// buttons below them.
#include <QList>

class QDialog;
class QLineEdit;

namespace kestrum {

class PictureButton;

struct FormRow {
    const char* name;   // the field's object name; its label's is the same with "Label" for "Edit"
    const char* label;  // shown translated
};

struct FormControls {
    QList<QLineEdit*> edits;  // one per row
    PictureButton* ok = nullptr;
    PictureButton* cancel = nullptr;
};

FormControls buildForm(QDialog* dlg, const QList<FormRow>& rows);

} // namespace kestrum
