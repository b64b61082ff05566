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
    QLineEdit* edit(int id) const;
    PictureButton* button(int id) const;

private:
    void onCommand(int id);
    QString source_;
};

} // namespace kestrum
