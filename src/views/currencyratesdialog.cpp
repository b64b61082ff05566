/*
 * Shows the stored currency rates as an editable table and writes them back as a whole. The
 * constructor fills a row per currency, sorted by code; addRow and removeSelectedRows change the
 * table alone. Nothing is stored before accept, which collects the rows and hands them to
 * replaceCurrencyRates in one call, so Cancel needs no undoing.
 */
#include "views/currencyratesdialog.h"

#include "bom/textformat.h"
#include "data/currency.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "shell/drawing.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrum {

CurrencyRatesDialog::CurrencyRatesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("currencyRates"));
    setWindowTitle(translate("Currency Rates"));
    dialogColours(this);
    auto* intro = new QLabel(formatText(translate("What one unit of each currency is worth in %s:"), {datasetCurrency()}), this);
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("ratesTable"));
    table_->setHorizontalHeaderLabels({translate("Currency"), translate("Rate")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    if (const std::optional<CurrencyRates> rates = readCurrencyRates()) {
        QStringList codes = rates->rates.keys();
        codes.sort();
        for (const QString& code : codes) {
            addRow();
            table_->item(table_->rowCount() - 1, 0)->setText(code);
            table_->item(table_->rowCount() - 1, 1)->setText(QString::number(rates->rates.value(code), 'g', 12));
        }
    }
    auto* add = new QPushButton(translate("Add"), this);
    add->setObjectName(QStringLiteral("addRateButton"));
    auto* remove = new QPushButton(translate("Remove"), this);
    remove->setObjectName(QStringLiteral("removeRateButton"));
    connect(add, &QPushButton::clicked, this, &CurrencyRatesDialog::addRow);
    connect(remove, &QPushButton::clicked, this, &CurrencyRatesDialog::removeSelectedRows);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    connect(box, &QDialogButtonBox::accepted, this, &CurrencyRatesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CurrencyRatesDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(box);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(intro);
    lay->addWidget(table_, 1);
    lay->addLayout(buttons);
    resize(380, 320);
}

void CurrencyRatesDialog::addRow()
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    // Both cells need an item at once: a table widget returns null for a cell never set, and the
    // constructor and accept use item() without a test.
    table_->setItem(row, 0, new QTableWidgetItem);
    table_->setItem(row, 1, new QTableWidgetItem);
}

void CurrencyRatesDialog::removeSelectedRows()
{
    // A row with both cells selected comes up twice in the selection but may be removed just once.
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    // From the bottom up, because a removal shifts the rows below it. For rows 1 and 3, removing 1
    // first would make the old row 3 row 2, and the next call would miss it.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        table_->removeRow(row);
}

void CurrencyRatesDialog::accept()
{
    QList<std::pair<QString, double>> rates;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QString code = table_->item(row, 0)->text().trimmed();
        const QString rateText = table_->item(row, 1)->text().trimmed();
        // Rows left blank, such as one added and not used, are passed over; a row with one of the
        // two filled goes on to the check.
        if (code.isEmpty() && rateText.isEmpty())
            continue;
        bool isNumber = false;
        const double rate = rateText.toDouble(&isNumber);
        rates.append({code, isNumber ? rate : -1.0});
    }
    QString error;
    if (!replaceCurrencyRates(rates, &error)) {
        if (!error.isEmpty())
            messageBoxUntranslated(error, translate("Currency Rates"), MsgButtons::Ok, MsgIcon::Warning);
        // When the rates are not replaced the dialog stays open with the table as typed.
        return;
    }
    QDialog::accept();
}

} // namespace kestrum
