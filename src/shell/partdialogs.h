#pragma once
// The two small dialogs of the bills: Add New Assy (a new assembly with a first empty line)
// and Copy Part (a part, or an assembly with its whole bill, under a new number). They collect
// the text; the bill-of-materials rules do the work.
#include <QDialog>

class QLineEdit;

namespace kestrum {

class CGraphicButton;

class NewAssy : public QDialog {
    Q_OBJECT
public:
    explicit NewAssy(QWidget* parent = nullptr);
    QString assemblyNumber() const { return number_; }  // after OK
    QLineEdit* edit(int id) const;
    CGraphicButton* button(int id) const;

private:
    void onCommand(int id);
    QString number_;
};

class CopyPart : public QDialog {
    Q_OBJECT
public:
    CopyPart(const QString& source, QWidget* parent = nullptr);
    QLineEdit* edit(int id) const;
    CGraphicButton* button(int id) const;

private:
    void onCommand(int id);
    QString source_;
};

} // namespace kestrum
