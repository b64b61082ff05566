#pragma once
// The Create Order dialog: an assembly, a count and a description; OK builds the order with the
// progress of each step shown in the dialog.
#include "platform/progress.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace kestrum {

class PictureButton;

class CreateOrderDialog : public QDialog, private Progress {
    Q_OBJECT
public:
    explicit CreateOrderDialog(QWidget* parent = nullptr);
    QString orderNumber() const { return order_; }  // after OK
    QComboBox* assemblies() const { return assemblies_; }
    QLineEdit* countEdit() const { return count_; }
    QLineEdit* descriptionEdit() const { return description_; }
    QProgressBar* progressBar() const { return bar_; }
    QLabel* statusLine() const { return status_; }
    PictureButton* okButton() const { return ok_; }
    PictureButton* cancelButton() const { return cancel_; }

    void reject() override;  // not while an order is being created

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void createOrder();
    // Progress of the creation, shown in the dialog.
    void setRange(int low, int high) override;
    void setPosition(int pos) override;
    void setStatus(const QString& text) override;
    void pump() override;
    void setBusy(bool waitCursor) override;

    QComboBox* assemblies_;
    QLineEdit* count_;
    QLineEdit* description_;
    QProgressBar* bar_;
    QLabel* status_;
    PictureButton* ok_;
    PictureButton* cancel_;
    QString order_;
    int busyDepth_ = 0;
};

// Runs the dialog; true when an order was created.
bool runCreateOrder(QWidget* parent);

} // namespace kestrum
