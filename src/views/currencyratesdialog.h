#pragma once
// The currency rates of the data set, as the user keeps them: one row per currency with what
// one unit of it is worth in the data set's own currency. OK stores them all or, when one is
// refused, none.
#include <QDialog>

class QTableWidget;

namespace kestrum {

class CurrencyRatesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CurrencyRatesDialog(QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    void addRow();
    void removeSelectedRows();
    void accept() override;

private:
    QTableWidget* table_;
};

} // namespace kestrum
