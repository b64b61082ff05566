/*
 * Lets the user pick two assemblies and lists how the bill of the second differs from that of the
 * first. The constructor fills both boxes from the shared assembly list, builds the table and the
 * summary line, and calls refresh once; from then on a change of either box runs refresh again.
 * Nothing is kept between runs: refresh reads both bills anew, passes them to compareBills and
 * turns the result into coloured rows.
 */
#include "views/comparewindow.h"

#include "bom/assemblytree.h"
#include "exchange/bomrevision.h"
#include "platform/language.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace kestrum {

namespace {
QColor changeColour(BillChange::Kind kind)
{
    // Without a default label a compiler that checks enum switches can point out a kind added
    // later; until it gets a case, it takes the yellow of Changed.
    switch (kind) {
    case BillChange::Added: return QColor(0xdf, 0xf5, 0xdf);
    case BillChange::Removed: return QColor(0xf8, 0xdc, 0xdc);
    case BillChange::Changed: break;
    }
    return QColor(0xfb, 0xf0, 0xd0);
}
} // namespace

CompareWindow::CompareWindow(const QString& from, const QString& to, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(translate("Compare Assemblies"));
    resize(900, 520);
    from_ = new QComboBox(this);
    to_ = new QComboBox(this);
    loadAssemblies(assemblyList());
    for (const AssemblyEntry& e : assemblyList().entries) {
        from_->addItem(e.name);
        to_->addItem(e.name);
    }
    // MatchFixedString ignores case. A name that is not listed gives -1, which qMax turns into the
    // first entry.
    if (!from.isEmpty())
        from_->setCurrentIndex(qMax(0, from_->findText(from, Qt::MatchFixedString)));
    // Without a name the second entry is taken, so that two different assemblies are compared:
    // with five entries qMin(1, 4) gives 1, with one entry 0, with none -1, which selects nothing.
    to_->setCurrentIndex(!to.isEmpty() ? qMax(0, to_->findText(to, Qt::MatchFixedString)) : qMin(1, to_->count() - 1));

    changes_ = new QTreeWidget(this);
    changes_->setRootIsDecorated(false);
    changes_->setHeaderLabels({translate("Change"), translate("Part #"), translate("Quantity"), translate("New Quantity"),
                               translate("Reference Designator"), translate("New Designators")});
    changes_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    changes_->header()->setStretchLastSection(true);
    summary_ = new QLabel(this);

    auto* lay = new QGridLayout(this);
    lay->addWidget(new QLabel(translate("Compare"), this), 0, 0);
    lay->addWidget(from_, 0, 1);
    lay->addWidget(new QLabel(translate("with"), this), 0, 2);
    lay->addWidget(to_, 0, 3);
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);
    lay->addWidget(changes_, 1, 0, 1, 4);
    lay->addWidget(summary_, 2, 0, 1, 4);
    // Connected only now, because refresh uses changes_ and summary_, and filling the boxes above
    // already changes their index.
    connect(from_, &QComboBox::currentIndexChanged, this, &CompareWindow::refresh);
    connect(to_, &QComboBox::currentIndexChanged, this, &CompareWindow::refresh);
    refresh();
}

void CompareWindow::refresh()
{
    changes_->clear();
    bool okFrom = false, okTo = false;
    const QList<BillEntry> before = readBill(from_->currentText(), &okFrom);
    const QList<BillEntry> after = readBill(to_->currentText(), &okTo);
    if (!okFrom || !okTo) {
        summary_->setText(translate("The bills could not be read."));
        return;
    }
    const BillDifference diff = compareBills(before, after);
    // The numeric value of the kind is the index here, so the marks must stay in the order of the
    // enumerators.
    static const char* const marks[] = {"+", "-", "~"};
    for (const BillChange& c : diff.changes) {
        auto* item = new QTreeWidgetItem(changes_, {QString::fromLatin1(marks[c.kind]), c.partNumber, c.before.quantity,
                                                    c.after.quantity, c.before.designators, c.after.designators});
        for (int k = 0; k < changes_->columnCount(); ++k)
            item->setBackground(k, changeColour(c.kind));
    }
    summary_->setText(differenceSummary(diff));
}

} // namespace kestrum
