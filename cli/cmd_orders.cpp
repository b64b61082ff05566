/*
 * Creates build orders, moves their finished assemblies to stock, and prints a purchase order's
 * lines for the vendor's order site. Each command opens the data store, finds its record by the
 * name or number given, leaves the work to one call from the orders code, and then prints the
 * result. A record that is not found is a usage error, told apart from an operation that failed,
 * which returns 1.
 */
#include "cli/cli.h"

#include "bom/assemblytree.h"
#include "data/records.h"
#include "data/stamps.h"
#include "orders/buildorder.h"
#include "orders/documentdata.h"
#include "orders/lifecycle.h"
#include "orders/recordstore.h"

#include <cstdio>

namespace kestrum::cli {
namespace {

int runOrder(Context& ctx, Args& args)
{
    const QString description = args.option(QStringLiteral("description"));
    QStringList pos;
    if (!args.positional(pos, 2, 2))
        return usageError(args.error);
    openDataStore(ctx);
    // The dialog offers the assemblies by their stored names; so does this command.
    loadAssemblies(assemblyList());
    // The position found also indexes entries, so the creator gets the name as the list stores it,
    // whatever spelling indexOf accepted.
    const int entry = assemblyList().indexOf(pos[0]);
    if (entry < 0)
        return usageError(pos[0] + QStringLiteral(" is not an assembly"));
    BuildOrderCreator creator;
    const CreateOrderResult result = creator.create(assemblyList().entries[entry].name, pos[1], description);
    if (!result.created)
        return 1;
    // The number is printed before the purchase orders are looked at: the order exists by now, and
    // its number must not be lost if reading them fails. That failure still shows as status 1 at
    // the end.
    out(result.orderNumber);
    const QueryRows pos2 = purchaseOrdersOfOrder(result.orderNumber, {QStringLiteral("PO #"), QStringLiteral("Vendor"),
                                                                       QStringLiteral("Status"), QStringLiteral("Total")});
    for (const QStringList& row : pos2.rows)
        out(row.join(QLatin1Char('\t')));
    return pos2.ok ? 0 : 1;
}

int runStockIn(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 1, 1))
        return usageError(args.error);
    openDataStore(ctx);
    RecordForm order = loadRecordForm(QStringLiteral("ORD"), QStringLiteral("Order #"), pos[0]);
    // A form without a table name means that no record was loaded.
    if (order.table.isEmpty())
        return usageError(QStringLiteral("no build order ") + pos[0]);
    // Every result but Moved returns here, so the stamp and the printed line below are reached
    // only after a completed move. For AlreadyStocked and Declined, usageError serves to print the
    // message, and its return value is dropped in favour of 1.
    switch (moveFinishedToStock(order)) {
    case MoveResult::AlreadyStocked:
        usageError(pos[0] + QStringLiteral(" is already stocked"));
        return 1;
    case MoveResult::Declined:
        usageError(pos[0] + QStringLiteral(" was not moved to stock (answer the question with --yes)"));
        return 1;
    case MoveResult::Failed:
        return 1;
    case MoveResult::Moved:
        break;
    }
    // As closing the record editor with OK: the record is restamped.
    stampRecord(QStringLiteral("ORD"), order.id, false);
    // The stock is read again after the move, so the line shows the count as now stored. An empty
    // cell is printed as 0, which keeps the last field from being blank.
    const QString part = order.field(QStringLiteral("Part #"));
    const QString stock = findPart(part, {QStringLiteral("Stock")}).value(0, 0);
    out(order.field(QStringLiteral("Order #")) + QLatin1Char('\t') + order.field(QStringLiteral("Status")) + QLatin1Char('\t')
        + part + QLatin1Char('\t') + (stock.isEmpty() ? QStringLiteral("0") : stock));
    return 0;
}

// The record editor's "Buy" for a purchase order. The list the desktop puts on the clipboard is
// printed here; the tool has no clipboard or browser and says so on standard error.
int runBuy(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 1, 1))
        return usageError(args.error);
    openDataStore(ctx);
    const RecordForm po = loadRecordForm(QStringLiteral("PO"), QStringLiteral("PO #"), pos[0]);
    if (po.table.isEmpty())
        return usageError(QStringLiteral("no purchase order ") + pos[0]);
    const QString number = po.field(QStringLiteral("PO #"));
    LineGrid lines;
    if (!loadLines(lineConfig(LineKind::OrderLines, number, po.field(QStringLiteral("Order #"))), lines))
        return 1;
    // The text is written in one piece with fputs, which adds no line end, so the output is
    // exactly what buyFromVendor built.
    const QString text = buyFromVendor(number, lines);
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

const Register regOrder({QStringLiteral("order"),
                         QStringLiteral("order ASSEMBLY COUNT [--description TEXT]  create a build order; print its number "
                                        "and each purchase order (number, vendor, status, total)"),
                         runOrder});
const Register regStockIn({QStringLiteral("stock-in"),
                           QStringLiteral("stock-in ORDER        move a build order's finished assemblies to stock "
                                          "(asks; --yes answers) and mark it Stocked"),
                           runStockIn});
const Register regBuy({QStringLiteral("buy"),
                       QStringLiteral("buy PO                print the purchase order's lines as \"vendor part,quantity\" for "
                                      "the vendor's order site"),
                       runBuy});

} // namespace
} // namespace kestrum::cli
