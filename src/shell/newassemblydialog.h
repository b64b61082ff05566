#pragma once
// Add New Assy: a new assembly with a first empty line. The dialog collects the number and the
// description; the bill-of-materials rules do the work.
#include <QDialog>

class QLineEdit;

namespace kestrum {

class PictureButton;

class NewAssemblyDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewAssemblyDialog(QWidget* parent = nullptr);
    QString assemblyNumber() const { return assembly_; }  // after OK
    QLineEdit* numberEdit() const { return number_; }
    QLineEdit* descriptionEdit() const { return description_; }
    PictureButton* okButton() const { return ok_; }
    PictureButton* cancelButton() const { return cancel_; }

private:
    void addAssembly();

    QLineEdit* number_;
    QLineEdit* description_;
    PictureButton* ok_;
    PictureButton* cancel_;
    QString assembly_;
};

} // namespace kestrum
