#pragma once
// Copy Part: a part, or an assembly with its whole bill, under a new number. The dialog collects
// the number; the bill-of-materials rules do the work.
#include <QDialog>

class QLineEdit;

namespace kestrum {

class PictureButton;

class CopyPartDialog : public QDialog {
    Q_OBJECT
public:
    CopyPartDialog(const QString& source, QWidget* parent = nullptr);
    QLineEdit* numberEdit() const { return number_; }
    PictureButton* okButton() const { return ok_; }
    PictureButton* cancelButton() const { return cancel_; }

private:
    void copyPart();

    QString source_;
    QLineEdit* number_;
    PictureButton* ok_;
    PictureButton* cancel_;
};

} // namespace kestrum
