#pragma once
// The Shortages window: per part what the open orders need against stock, allocation and what is
// on order, the orders a shortfall falls on, and the purchase plan that covers it; its command
// makes one purchase order per vendor.
#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace kestrum {

class PurchasePlanModel;
class ShortagesModel;

class ShortagesWindow : public QDialog {
    Q_OBJECT
public:
    explicit ShortagesWindow(QWidget* parent = nullptr);

    ShortagesModel* shortages() const { return shortages_; }
    PurchasePlanModel* plan() const { return plan_; }
    QTableView* shortagesView() const { return shortagesView_; }
    QTableView* planView() const { return planView_; }
    QListWidget* notes() const { return notes_; }
    QLabel* detail() const { return detail_; }
    QLabel* total() const { return total_; }

    // Reads the shortages and the plan again.
    void refresh();
    // Makes the plan's purchase orders after asking; the plan is worked out again first, and
    // when it is no longer the one shown, it is shown instead of made.
    void makePurchaseOrders();
    void editRates();

signals:
    // Purchase orders were made (the main window's grid shows them).
    void purchaseOrdersMade();

private:
    void showDetail();

    ShortagesModel* shortages_;
    PurchasePlanModel* plan_;
    QTableView* shortagesView_;
    QTableView* planView_;
    QCheckBox* shortOnly_;
    QListWidget* notes_;
    QLabel* detail_;
    QLabel* total_;
    QPushButton* make_;
};

// Runs the window; true when purchase orders were made.
bool runShortagesWindow(QWidget* parent);

} // namespace kestrum
