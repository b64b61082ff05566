#pragma once
// Two assemblies' bills side by side as a difference: the lines the second adds, removes and
// changes in quantity or designators against the first (a revision against the one before).
#include <QDialog>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace kestrum {

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    // from and to preselect the assemblies compared; empty picks the first ones listed.
    explicit CompareWindow(const QString& from = QString(), const QString& to = QString(), QWidget* parent = nullptr);

    QComboBox* fromBox() const { return from_; }
    QComboBox* toBox() const { return to_; }
    QTreeWidget* changes() const { return changes_; }
    QLabel* summary() const { return summary_; }
    // Reads both bills again and shows their difference.
    void refresh();

private:
    QComboBox* from_;
    QComboBox* to_;
    QTreeWidget* changes_;
    QLabel* summary_;
};

} // namespace kestrum
