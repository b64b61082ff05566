#pragma once
// The two small dialogs of the bills: Add New Assy (a new assembly with a first empty line)
// and Copy Part (a part, or an assembly with its whole bill, under a new number). They collect
// the text; the bill-of-materials rules do the work.
#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace kestrum {

class ApprovedParts;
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

// Approved Parts: the approved alternatives of one part, each change written at once.
class ApprovedPartsDlg : public QDialog {
    Q_OBJECT
public:
    ApprovedPartsDlg(qint64 partId, const QString& cellText, QWidget* parent = nullptr);
    ~ApprovedPartsDlg() override;
    QString text() const;  // the list as stored
    QComboBox* candidates() const { return candidates_; }
    QTreeWidget* list() const { return list_; }
    CGraphicButton* button(int id) const;

private:
    void onCommand(int id);
    void fill();
    QList<int> selectedRows() const;
    std::unique_ptr<ApprovedParts> parts_;
    QComboBox* candidates_;
    QTreeWidget* list_;
};

} // namespace kestrum
