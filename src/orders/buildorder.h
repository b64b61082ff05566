#pragma once
// Creation of a build order: the order row, the exploded bill with stock taken at once, work
// orders, target costs and purchase orders, all written in one transaction or not at all.
#include "bom/assemblytree.h"
#include "orders/flatbill.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// The most boards one build order makes.
constexpr qint64 kMaxOrderCount = 1000000;

// The count of a Count box: leading digits, then nothing or words after a blank ("4 boards");
// none when there are no digits, the digits run into other text ("1e3", "1.5"), or the count is
// 0 or above kMaxOrderCount.
std::optional<int> orderCount(const QString& text);

struct CreateOrderResult {
    bool created = false;
    QString orderNumber;  // empty unless created
};

class BuildOrderCreator {
public:
    // What the Create Order dialog's OK does: count is the text of its Count box, read by
    // orderCount. Progress and status go through progress(). Refuses (with a message) an
    // empty assembly and a count orderCount does not take; does nothing while another creation runs.
    CreateOrderResult create(QString assembly, const QString& countText, const QString& description);

    // True while a creation runs: the dialog ignores OK and Cancel meanwhile (the progress pump
    // lets their clicks through).
    static bool isRunning();

    // The explosion steps; create() sets up the state below before it calls them.
    void explodeAssembly(const QString& order, const QString& assembly, qint64 quantity);
    qint64 allocateFromStock(const QString& part, qint64 quantity);

    QString orderedAssembly;  // never taken from stock
    FlatBill flatBill;
    int explosionCount = 0;
    bool failed = false;  // a statement failed: the creation is abandoned

private:
    // The steps inside the creation's transaction; false when one failed.
    bool writeOrder(const QString& assembly, int count, const QString& description, QString& order);
    bool isAssemblyName(const QString& part) const { return assemblies_.indexOf(part) >= 0; }
    void reportCircle(const QString& assembly, const QString& onBillOf);
    // A quantity (or stock) that does not fit: says so once and abandons the creation.
    void refuseQuantity(const QString& quantity, const QString& part, const QString& onBillOf);
    // The assemblies as the database holds them when creation starts; the shared list the
    // tree refers to by index is left alone.
    AssemblyList assemblies_;
    QStringList chain_;  // partKey of the assemblies being exploded, outermost first
    // [Stock] and [Vendor] of each part's first row as this creation left them, by partKey (a
    // part without a row: empty texts). Nobody else writes while the creation's scope is held.
    QHash<QString, QStringList> stock_;
    // Reads the stock rows of the parts not read yet; false when the read failed.
    bool readStock(const QStringList& parts);
    bool circleReported_ = false;
    bool quantityRefused_ = false;
};

} // namespace kestrum
