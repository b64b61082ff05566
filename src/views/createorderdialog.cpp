#include "views/createorderdialog.h"

#include "bom/assemblytree.h"
#include "orders/buildorder.h"
#include "platform/language.h"
#include "shell/drawing.h"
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
    setObjectName(QStringLiteral("137"));
    setWindowTitle(translate("Create Order"));
    dialogColours(this);
    setFont(uiFont(QStringLiteral("Segoe UI Semibold"), 10, false));
    auto* grid = new QGridLayout;
    auto label = [this](int id, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::number(id));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    assemblies_ = new QComboBox(this);
    assemblies_->setObjectName(QStringLiteral("1028"));
    count_ = new QLineEdit(this);
    count_->setObjectName(QStringLiteral("1005"));
    description_ = new QLineEdit(this);
    description_->setObjectName(QStringLiteral("1026"));
    description_->setMinimumWidth(280);
    grid->addWidget(label(1002, "Part #:"), 0, 0);
    grid->addWidget(assemblies_, 0, 1);
    grid->addWidget(label(1004, "Count:"), 1, 0);
    grid->addWidget(count_, 1, 1);
    grid->addWidget(label(1007, "Description:"), 2, 0);
    grid->addWidget(description_, 2, 1);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("1048"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("1049"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    for (int id : {1, 2}) {
        auto* b = new PictureButton(id, id == 1 ? QStringLiteral("OK") : QStringLiteral("CANCEL"), this);
        b->setFixedSize(44, 44);
        connect(b, &PictureButton::command, this, &CreateOrderDialog::onCommand);
        buttons->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 12);
    lay->addLayout(grid);
    lay->addWidget(bar_);
    lay->addLayout(buttons);
    translateDialog(this, {1002, 1004, 1007});

    // The assemblies sorted, the first of the shared list chosen.
    QStringList names;
    for (const AssemblyEntry& e : assemblyList().entries)
        names << e.name;
    const QString first = names.value(0);
    names.sort(Qt::CaseInsensitive);
    assemblies_->addItems(names);
    assemblies_->setCurrentIndex(qMax(0, int(names.indexOf(first))));
}

PictureButton* CreateOrderDialog::button(int id) const { return findChild<PictureButton*>(QString::number(id)); }

void CreateOrderDialog::onCommand(int id)
{
    // While an order is being created the progress lets clicks through: they start nothing.
    if (BuildOrderCreator::isRunning())
        return;
    if (id == 2) {
        reject();
        return;
    }
    if (id != 1)
        return;
    Progress* previous = &progress();
    setProgress(this);
    BuildOrderCreator creator;
    const CreateOrderResult r = creator.create(assemblies_->currentText(), count_->text(), description_->text());
    setProgress(previous == this ? nullptr : previous);
    if (!r.created)
        return;
    order_ = r.orderNumber;
    accept();
}

void CreateOrderDialog::reject()
{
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

void CreateOrderDialog::setRange(int low, int high) { bar_->setRange(low, qMax(low, high)); }
void CreateOrderDialog::setPosition(int pos) { bar_->setValue(pos); }
void CreateOrderDialog::setStatus(const QString& text) { status_->setText(text); }
void CreateOrderDialog::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

void CreateOrderDialog::setBusy(bool waitCursor)
{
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
