/*
 * Takes an assembly, a count and a description and has BuildOrderCreator make the order. The
 * dialog is itself a Progress: createOrder registers it as the current one for the length of the
 * creation, so that steps, status and wait cursor are shown here. pump runs the event loop in
 * between, which lets clicks and key presses arrive in the middle of the work; createOrder, reject
 * and closeEvent therefore ask isRunning first.
 */
#include "views/createorderdialog.h"

#include "bom/assemblytree.h"
#include "orders/buildorder.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kestrum {

CreateOrderDialog::CreateOrderDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("createOrderDialog"));
    setHelpTopic(this, "orders");
    setWindowTitle(translate("Create Order"));
    dialogColours(this);
    setFont(uiFont(QStringLiteral("Segoe UI Semibold"), 10, false));
    auto* grid = new QGridLayout;
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(translate(text), this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    assemblies_ = new QComboBox(this);
    assemblies_->setObjectName(QStringLiteral("assemblyCombo"));
    count_ = new QLineEdit(this);
    count_->setObjectName(QStringLiteral("countEdit"));
    description_ = new QLineEdit(this);
    description_->setObjectName(QStringLiteral("descriptionEdit"));
    description_->setMinimumWidth(280);
    grid->addWidget(label("assemblyLabel", "Part #:"), 0, 0);
    grid->addWidget(assemblies_, 0, 1);
    grid->addWidget(label("countLabel", "Count:"), 1, 0);
    grid->addWidget(count_, 1, 1);
    grid->addWidget(label("descriptionLabel", "Description:"), 2, 0);
    grid->addWidget(description_, 2, 1);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    ok_ = new PictureButton(PictureButton::Ok, QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    connect(ok_, &PictureButton::clicked, this, &CreateOrderDialog::createOrder);
    cancel_ = new PictureButton(PictureButton::Cancel, QStringLiteral("CANCEL"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel_, &PictureButton::clicked, this, &CreateOrderDialog::reject);
    for (PictureButton* b : {ok_, cancel_}) {
        b->setFixedSize(44, 44);
        buttons->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 12);
    lay->addLayout(grid);
    lay->addWidget(bar_);
    lay->addLayout(buttons);

    // The assemblies sorted, the first of the shared list chosen.
    QStringList names;
    for (const AssemblyEntry& e : assemblyList().entries)
        names << e.name;
    // The first name is noted before the sort moves it. With Z-10 and a-5 in the shared list, the
    // box shows a-5, Z-10 and index 1 is chosen. An empty list gives an empty name, indexOf
    // returns -1 and qMax makes it 0.
    const QString first = names.value(0);
    names.sort(Qt::CaseInsensitive);
    assemblies_->addItems(names);
    assemblies_->setCurrentIndex(qMax(0, int(names.indexOf(first))));
}

void CreateOrderDialog::createOrder()
{
    // While an order is being created the progress lets clicks through: they start nothing.
    if (BuildOrderCreator::isRunning())
        return;
    Progress* previous = &progress();
    setProgress(this);
    BuildOrderCreator creator;
    const CreateOrderResult r = creator.create(assemblies_->currentText(), count_->text(), description_->text());
    // Put back before the dialog can close, on success and failure alike. If the dialog was
    // already the current progress, null is set instead, so that no pointer to it stays registered
    // after its end.
    setProgress(previous == this ? nullptr : previous);
    // Without an order the dialog stays open with its entries, ready for another try.
    if (!r.created)
        return;
    order_ = r.orderNumber;
    accept();
}

void CreateOrderDialog::reject()
{
    // Cancel and Escape both end here; leaving during the creation would close the dialog that the
    // creator still reports to.
    if (!BuildOrderCreator::isRunning())
        QDialog::reject();
}

void CreateOrderDialog::closeEvent(QCloseEvent* e)
{
    if (BuildOrderCreator::isRunning())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// A high end below the low one is raised to it: 10 and 5 become 10 to 10.
void CreateOrderDialog::setRange(int low, int high) { bar_->setRange(low, qMax(low, high)); }
void CreateOrderDialog::setPosition(int pos) { bar_->setValue(pos); }
void CreateOrderDialog::setStatus(const QString& text) { status_->setText(text); }
// Handles waiting events for at most about 5 milliseconds, so the bar is repainted without holding
// up the work for long.
void CreateOrderDialog::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

void CreateOrderDialog::setBusy(bool waitCursor)
{
    // Calls nest and must come in pairs: true, true, false, false takes the depth through 1, 2, 1,
    // 0. The cursor is set at the first and restored at the last, since Qt stacks override cursors
    // and each one set needs its own restore.
    busyDepth_ += waitCursor ? 1 : -1;
    if (waitCursor && busyDepth_ == 1)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!waitCursor && busyDepth_ == 0)
        QApplication::restoreOverrideCursor();
}

bool runCreateOrder(QWidget* parent)
{
    CreateOrderDialog dlg(parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace kestrum
