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
    QString assemblyNumber() const { return number_; }  // after OK
    QLineEdit* edit(int id) const;
    PictureButton* button(int id) const;

private:
    void onCommand(int id);
    QString number_;
};

} // namespace kestrum
