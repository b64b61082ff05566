/*
 * Shows what the open orders lack and the purchase plan that covers it in one modal dialog, and
 * places that plan on request. refresh() reads the report, the offers and the rates and feeds both
 * table models, from which the notes, the total and the state of the make button follow. The plan
 * kept in plan_ is also the reference for makePurchaseOrders(), which places nothing when a newly
 * worked out plan differs from it. Selecting a shortage row or resetting its model runs
 * showDetail().
 */
#include "views/shortageswindow.h"

#include "bom/textformat.h"
#include "data/currency.h"
#include "orders/ordertext.h"
#include "orders/purchasingmodels.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "shell/drawing.h"
#include "views/currencyratesdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrum {

namespace {

// Holds the untranslated key; the window title and the message boxes pass it through translate()
// when they use it.
const char* const kCaption = "Shortages";

// The Short cell of a part that is short stands out.
class ShortCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, so it must come first: run afterwards, it
        // could overwrite the red and the bold set here.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == ShortagesModel::Short && index.data(ShortagesModel::ShortRole).toBool()) {
            option->palette.setColor(QPalette::Text, QColor(220, 30, 30));
            option->font.setBold(true);
        }
    }
};

// The view does not own the model. setModel() also creates the selection model, so a connection to
// selectionModel() must wait until this function has returned.
QTableView* tableView(QAbstractItemModel* model, const char* name, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    return view;
}

QLabel* heading(const char* text, QWidget* parent)
{
    auto* l = new QLabel(translate(text), parent);
    l->setFont(segoeFont(13, true, true));
    return l;
}

QPushButton* button(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(translate(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

ShortagesWindow::ShortagesWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("shortagesWindow"));
    setWindowTitle(translate(kCaption));
    dialogColours(this);
    shortages_ = new ShortagesModel(this);
    plan_ = new PurchasePlanModel(this);
    shortagesView_ = tableView(shortages_, "shortagesTable", this);
    // setItemDelegate() takes no ownership; the view as parent is what deletes the delegate.
    shortagesView_->setItemDelegate(new ShortCellDelegate(shortagesView_));
    planView_ = tableView(plan_, "planTable", this);
    shortOnly_ = new QCheckBox(translate("Only parts short"), this);
    shortOnly_->setObjectName(QStringLiteral("shortOnlyBox"));
    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("detailLabel"));
    detail_->setWordWrap(true);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("totalLabel"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    notes_ = new QListWidget(this);
    notes_->setObjectName(QStringLiteral("notesList"));
    notes_->setMaximumHeight(110);
    QPushButton* refreshButton = button("Refresh", "refreshButton", this);
    QPushButton* ratesButton = button("Rates...", "ratesButton", this);
    make_ = button("Make Purchase Orders", "makeButton", this);
    QPushButton* close = button("Close", "closeButton", this);

    connect(shortOnly_, &QCheckBox::toggled, shortages_, &ShortagesModel::setShortOnly);
    connect(shortagesView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ShortagesWindow::showDetail);
    // A reset drops the current row without emitting currentRowChanged, so without this connection
    // the label would go on describing a part of the earlier list.
    connect(shortages_, &QAbstractItemModel::modelReset, this, &ShortagesWindow::showDetail);
    connect(refreshButton, &QPushButton::clicked, this, &ShortagesWindow::refresh);
    connect(ratesButton, &QPushButton::clicked, this, &ShortagesWindow::editRates);
    connect(make_, &QPushButton::clicked, this, &ShortagesWindow::makePurchaseOrders);
    connect(close, &QPushButton::clicked, this, &ShortagesWindow::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(heading("What the open orders need", this), 1);
    top->addWidget(shortOnly_);
    top->addWidget(refreshButton);
    auto* planTop = new QHBoxLayout;
    planTop->addWidget(heading("Purchase plan", this), 1);
    planTop->addWidget(total_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ratesButton);
    bottom->addStretch(1);
    bottom->addWidget(make_);
    bottom->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    // Spare height is shared 3 to 2 between the two tables; the notes stay at 110 pixels or less.
    lay->addWidget(shortagesView_, 3);
    lay->addWidget(detail_);
    lay->addLayout(planTop);
    lay->addWidget(planView_, 2);
    lay->addWidget(notes_);
    lay->addLayout(bottom);
    resize(1100, 760);
    // Must stay last: refresh() writes to the models, labels, notes and button created above.
    refresh();
}

void ShortagesWindow::refresh()
{
    BusyGuard busy;
    const ShortageReport report = readShortages();
    const std::optional<QList<Offer>> offers = allOffers();
    const std::optional<CurrencyRates> rates = readCurrencyRates();
    shortages_->setReport(report);
    // The optionals are dereferenced only when all three reads succeeded. Otherwise an empty plan
    // replaces the earlier one, so no stale plan stays in the table.
    plan_->setPlan(report.ok && offers && rates ? makePurchasePlan(report, *offers, *rates) : PurchasePlan{});
    const PurchasePlan& plan = plan_->plan();
    notes_->clear();
    notes_->addItems(foldNotes(plan) + plan.notes);
    notes_->setVisible(notes_->count() > 0);
    total_->setText(formatText(translate("Total %s %s"), {money(plan.total), datasetCurrency()}));
    // A plan with folds but no lines can still be made, so either one enables the button.
    make_->setEnabled(plan.ok && (!plan.lines.isEmpty() || !plan.folds.isEmpty()));
    for (QTableView* view : {shortagesView_, planView_})
        view->resizeColumnsToContents();
}

void ShortagesWindow::showDetail()
{
    // With no current row, row() is -1; a null shortage empties the label.
    const PartShortage* s = shortages_->shortageAt(shortagesView_->currentIndex().row());
    if (!s) {
        detail_->clear();
        return;
    }
    QStringList needs;
    // An order WO7 with need 5, allocated 2 and needBy D reads "WO7 5 (2 from stock) by D"; with
    // nothing allocated and no needBy it is just "WO7 5".
    for (const OrderDemand& d : s->demands) {
        QString text = d.order + QLatin1Char(' ') + QString::number(d.need);
        if (d.allocated != 0)
            text += QLatin1Char(' ') + formatText(translate("(%s from stock)"), {QString::number(d.allocated)});
        if (!d.needBy.isEmpty())
            text += QLatin1Char(' ') + formatText(translate("by %s"), {d.needBy});
        needs << text;
    }
    detail_->setText(formatText(translate("%s is needed by %s"), {s->part, needs.join(QStringLiteral(", "))}));
}

void ShortagesWindow::makePurchaseOrders()
{
    const PurchasePlan now = makePurchasePlan();
    if (!now.ok)
        return;
    // Compared before the question is asked, so the user confirms the figures on screen. refresh()
    // runs ahead of the message, so the new plan is already in the table behind it.
    if (!(now == plan_->plan())) {
        refresh();
        messageBox(QStringLiteral("The plan changed since it was shown: look at it again before making it."), translate(kCaption),
                   MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // The text is translated and filled in here, hence messageBoxUntranslated() below. It
    // describes the same plan object that placePurchasePlan() then receives.
    const QString question = formatText(translate("Make the purchase orders of this plan: %s lines for %s %s?"),
                                         {QString::number(now.lines.size()), money(now.total), datasetCurrency()});
    if (messageBoxUntranslated(question, translate(kCaption), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    const PlacedPlan placed = placePurchasePlan(now);
    if (!placed.ok) {
        messageBox(QStringLiteral("The purchase orders were not made: nothing was changed."), translate(kCaption), MsgButtons::Ok,
                   MsgIcon::Error);
        return;
    }
    // Success may come with no order numbers to name; the signal and the refresh below still
    // follow.
    if (!placed.purchaseOrders.isEmpty())
        messageBoxUntranslated(formatText(translate("Made %s."), {placed.purchaseOrders.join(QStringLiteral(", "))}),
                               translate(kCaption), MsgButtons::Ok, MsgIcon::Information);
    emit purchaseOrdersMade();
    refresh();
}

void ShortagesWindow::editRates()
{
    CurrencyRatesDialog dlg(this);
    // Rates enter the plan's calculation, so accepted changes need a new one; a cancelled dialog
    // leaves the plan as it is.
    if (dlg.exec() == QDialog::Accepted)
        refresh();
}

// The result follows the signal, not the code from exec(): Close ends the dialog through reject(),
// even after orders were made. Several rounds of making orders in one run still give a single
// true.
bool runShortagesWindow(QWidget* parent)
{
    ShortagesWindow window(parent);
    bool made = false;
    QObject::connect(&window, &ShortagesWindow::purchaseOrdersMade, &window, [&made] { made = true; });
    window.exec();
    return made;
}

} // namespace kestrum
