#include "orders/buildorder.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/partrows.h"
#include "bom/textformat.h"
#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "orders/orderrecords.h"
#include "orders/ordertext.h"
#include "orders/workorders.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"

#include <cmath>

namespace kestrum {

namespace {
bool g_running = false;

const QString kCaption = QStringLiteral("Create Order");

// The largest quantity a build order takes. Below it a double holds every whole number, and
// the products down a bill stay far inside 64 bits; a quantity past it is a typing error.
constexpr qint64 kMaxQuantity = 1'000'000'000'000'000;  // 1e15

// A quantity read as a number, truncated toward zero; false when it does not fit.
bool fitQuantity(double value, qint64& out)
{
    if (!std::isfinite(value) || std::fabs(value) > double(kMaxQuantity))
        return false;
    out = qint64(value);
    return true;
}

bool multiplyQuantity(qint64 a, qint64 b, qint64& out)
{
    return !__builtin_mul_overflow(a, b, &out) && out <= kMaxQuantity && out >= -kMaxQuantity;
}

// Start-up indexes the lower-cased part and assembly names; a creation also joins bill lines
// to parts by the exact part number and looks up its work orders, POs and PO lines, and these
// indexes keep each of those a seek instead of a scan of tables that grow with every order.
void ensureOrderIndexes()
{
    static const char* const statements[] = {
        "Create Index if not exists PART_Part on PART([Part #])",
        "Create Index if not exists WORKORDER_Order_ci on WORKORDER(lower([Order #]))",
        "Create Index if not exists PO_Order_ci on PO(lower([Order #]))",
        "Create Index if not exists POITEMS_PO_ci on POITEMS(lower([PO #]),[Item])",
    };
    for (const char* s : statements)
        (void)db().exec(QString::fromLatin1(s));
}

} // namespace

std::optional<int> orderCount(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype digits = 0;
    while (digits < t.size() && t[digits].isDigit() && t[digits].unicode() < 128)
        ++digits;
    // Digits, then nothing or words after a blank ("4 boards").
    if (digits == 0 || (digits < t.size() && !t[digits].isSpace()))
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.left(digits).toLongLong(&ok);
    if (!ok || n < 1 || n > kMaxOrderCount)
        return std::nullopt;
    return int(n);
}

bool BuildOrderCreator::isRunning() { return g_running; }

CreateOrderResult BuildOrderCreator::create(QString assembly, const QString& countText,
                                            const QString& description)
{
    if (g_running)
        return {};
    if (assembly.isEmpty()) {
        messageBox(QStringLiteral("Choose the assembly to build."), kCaption, MsgButtons::Ok, MsgIcon::Warning);
        return {};
    }
    if (leadingInt(countText) < 0) {
        messageBox(QStringLiteral("The count must not be negative."), kCaption, MsgButtons::Ok, MsgIcon::Warning);
        return {};
    }
    const std::optional<int> count = orderCount(countText);
    if (!count) {
        // An order of nothing, of "1e3" read as 1, or of a count cut down in silence is never
        // what was meant.
        messageBoxUntranslated(formatText(QStringLiteral("The count must be a whole number from 1 to %s; \"%s\" is not one."),
                                          {QString::number(kMaxOrderCount), countText}),
                               kCaption, MsgButtons::Ok, MsgIcon::Warning);
        return {};
    }
    g_running = true;
    struct Release {
        ~Release() { g_running = false; }
    } release;
    BusyGuard busy;

    QString order;
    {
        Database::Scope scope(QStringLiteral("Create order"));
        if (!scope.isOpen() || !writeOrder(assembly, *count, description, order)) {
            scope.rollback();
            if (!quantityRefused_)
                messageBox(QStringLiteral("The order was not created."), kCaption, MsgButtons::Ok, MsgIcon::Error);
            return {};
        }
    }
    // The commit itself may fail (reported by the scope): only an order that is there was made.
    if (idByKey(QStringLiteral("ORD"), QStringLiteral("Order #"), order) <= 0)
        return {};
    return {true, order};
}

bool BuildOrderCreator::writeOrder(const QString& assembly, int count, const QString& description, QString& order)
{
    explosionCount = 0;
    orderedAssembly = assembly;
    flatBill.clear();
    chain_.clear();
    stock_.clear();
    circleReported_ = false;
    quantityRefused_ = false;
    failed = false;
    ensureOrderIndexes();
    // Without the list every sub-assembly would be bought as a part.
    {
        const Database::FailureWatch watch;
        loadAssemblies(assemblies_);
        if (watch.failed())
            return false;
    }
    order = nextDocumentNumber(QStringLiteral("ORD"), QStringLiteral("ORDERPREFIX"), QStringLiteral("ORD"));
    if (order.isEmpty())
        return false;
    const QString now = nowText();
    if (insertRecord(QStringLiteral("ORD"), {{QStringLiteral("Order #"), order},
                                             {QStringLiteral("Part #"), assembly},
                                             {QStringLiteral("Quantity"), QString::number(count)},
                                             {QStringLiteral("Description"), description},
                                             {QStringLiteral("Created"), now},
                                             {QStringLiteral("Updated"), now},
                                             {QStringLiteral("User"), userName()},
                                             {QStringLiteral("Status"), QStringLiteral("Created")}})
        <= 0)
        return false;
    explodeAssembly(order, assembly, count);
    return !failed && calculateTargetCosts(order, assembly, count) && createPurchaseOrders(order, flatBill.lines());
}

void BuildOrderCreator::explodeAssembly(const QString& order, const QString& assembly, qint64 quantity)
{
    if (failed)
        return;
    BusyGuard busy;
    ++explosionCount;
    bool read = false;
    const QString loss = partField(assembly, QStringLiteral("Loss"), &read);
    if ((failed = !read))
        return;
    const float f = lossFactor(loss);
    const qint64 r = allocateFromStock(assembly, quantity);
    qint64 needed = 0;
    if (!failed && !fitQuantity(double(r) * double(f), needed))
        refuseQuantity(QString::number(quantity), assembly, assembly);
    if (failed || needed == 0)
        return;
    if (!recordAssemblyLabour(assembly, needed, order)) {
        failed = true;
        return;
    }
    // One row per bill line: a part number held by several PART rows joins its first row only.
    const QueryRows lines = db().select(
        QStringLiteral("Select BOM.id, BOM.[Part #], BOM.[Quantity], PART.[Vendor], PART.[Loss], PART.[Approved Part #] "
                       "from BOM left join PART on BOM.[Part #] = PART.[Part #] "
                       "where lower(BOM.[Assembly]) = lower(?) order by BOM.id, PART.id"),
        {assembly});
    if ((failed = !lines.ok))
        return;
    const QString status = translate("Adding Assy:") + assembly;
    auto showStep = [&](int position) {
        progress().setStatus(status);
        progress().setRange(0, int(lines.size()));
        progress().setPosition(position);
    };
    QStringList lineParts;
    for (const QStringList& line : lines.rows)
        lineParts << line[1];
    if ((failed = !readStock(lineParts)))
        return;
    showStep(0);
    chain_.append(partKey(assembly));
    QString previousId;
    for (qsizetype i = 0; i < lines.size() && !failed; ++i) {
        const QStringList& line = lines.rows[i];
        if (i > 0 && line[0] == previousId)
            continue;
        previousId = line[0];
        progress().setPosition(int(i));
        progress().pump();
        const float lf = lossFactor(line[4]);
        QString part = line[1];
        QString vendor = line[3];
        qint64 q = 0;
        if (!fitQuantity(leadingNumber(line[2]), q)) {
            refuseQuantity(line[2], line[1], assembly);
            break;
        }
        bool readFailed = false;
        preferredApprovedPart(part, vendor, line[5], &readFailed);
        if ((failed = readFailed))
            break;
        qint64 lineQuantity = 0;
        qint64 lineNeeded = 0;
        if (!multiplyQuantity(q, needed, lineQuantity) || !fitQuantity(double(lineQuantity) * double(lf), lineNeeded)) {
            refuseQuantity(line[2], line[1], assembly);
            break;
        }
        if (isAssemblyName(part)) {
            if (chain_.contains(partKey(part))) {
                reportCircle(part, assembly);
                continue;
            }
            // Deeper than the guard the explosion would need more stack than it may take; an
            // order with a bill cut short would buy too little, so none is made.
            if (chain_.size() >= kBillDepthGuard) {
                tellFormatted(QStringLiteral("The bill of %s is nested more than %s levels deep; it cannot be exploded."),
                              {orderedAssembly, QString::number(kBillDepthGuard)}, kCaption, MsgIcon::Warning);
                failed = true;
                break;
            }
            explodeAssembly(order, part, lineQuantity);
            showStep(int(i));
        } else {
            allocateFromStock(part, lineNeeded);
        }
    }
    chain_.removeLast();
}

qint64 BuildOrderCreator::allocateFromStock(const QString& part, qint64 quantity)
{
    if (failed || part == orderedAssembly)
        return quantity;
    // Stock and vendor of the part's first row, read together.
    if ((failed = !readStock({part})))
        return quantity;
    QStringList& row = stock_[partKey(part)];
    qint64 stock = 0;
    if (!fitQuantity(leadingNumber(row.value(0)), stock)) {
        refuseQuantity(row.value(0), part, QString());
        return quantity;
    }
    // A negative stock makes the take negative: the shortfall is bought on top.
    const qint64 take = qMin(quantity, stock);
    if (take != 0) {
        // Relative: another workstation's take of the same part, committed meanwhile, still counts.
        if ((failed = !changeStock(part, -take)))
            return quantity;
        row = QStringList{QString::number(stock - take), row.value(1)};
        flatBill.addFlatBillLine(part, kStockMarker, take, 0.0f);
    }
    const qint64 remaining = quantity - take;
    if (!isAssemblyName(part))
        flatBill.addFlatBillLine(part, row.value(1), remaining, 0.0f);
    return remaining;
}

bool BuildOrderCreator::readStock(const QStringList& parts)
{
    QStringList unread;
    for (const QString& part : parts)
        if (!stock_.contains(partKey(part)))
            unread << part;
    if (unread.isEmpty())
        return true;
    bool ok = false;
    const QHash<QString, QStringList> rows = firstPartRows(unread, QStringLiteral("[Stock],[Vendor]"), &ok);
    for (const QString& part : unread)
        stock_.insert(partKey(part), rows.value(partKey(part), QStringList{QString(), QString()}));
    return ok;
}

void BuildOrderCreator::refuseQuantity(const QString& quantity, const QString& part, const QString& onBillOf)
{
    failed = true;
    if (quantityRefused_)
        return;
    quantityRefused_ = true;
    if (onBillOf.isEmpty())
        tellFormatted(QStringLiteral("The stock %s of %s is too large to build with. The order was not created."),
                      {quantity, part}, kCaption, MsgIcon::Error);
    else
        tellFormatted(QStringLiteral("The quantity %s of %s on the bill of %s is too large to build. The order was not created."),
                      {quantity, part, onBillOf}, kCaption, MsgIcon::Error);
}

void BuildOrderCreator::reportCircle(const QString& assembly, const QString& onBillOf)
{
    if (circleReported_)
        return;
    circleReported_ = true;
    tellFormatted(QStringLiteral("Circular bill: %s is used inside its own bill (on the bill of %s). It was not exploded again."),
                  {assembly, onBillOf}, kCaption, MsgIcon::Warning);
}

} // namespace kestrum
