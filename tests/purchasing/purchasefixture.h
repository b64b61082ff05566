#pragma once
// Orders made through build order creation, offers and rates, over the catalogue fixture.
#include "orders/orderfixture.h"

#include "data/offers.h"
#include "orders/buildorder.h"

namespace kestrum::test {

class PurchasingTest : public OrdersTest {
protected:
    // A board whose bill holds `perBoard` of the part, bought from vendor V1 at a cost of 0.10.
    void board(const QString& name, const QString& partNo, int perBoard, const QString& stock = QStringLiteral("0"))
    {
        if (sql(QStringLiteral("Select count(*) from PART where [Part #] = ?"), {partNo}) == QLatin1String("0"))
            part(partNo, {{"Vendor", "V1"}, {"Part Cost", "0.1"}, {"Stock", stock}, {"Description", "Resistor"}});
        assembly(name);
        line(name, partNo, QString::number(perBoard));
    }
    // A build order as Create Order makes it; its number.
    QString order(const QString& assembly, int count)
    {
        BuildOrderCreator creator;
        const CreateOrderResult made = creator.create(assembly, QString::number(count), QString());
        EXPECT_TRUE(made.created) << assembly.toStdString();
        return made.orderNumber;
    }
    void offer(const QString& part, const QString& vendor, qint64 minimum, qint64 multiple, QList<PriceBreak> breaks,
               const QString& currency = QString(), std::optional<qint64> vendorStock = std::nullopt)
    {
        Offer o;
        o.part = part;
        o.vendor = vendor;
        o.minimum = minimum;
        o.multiple = multiple;
        o.breaks = std::move(breaks);
        o.currency = currency;
        o.vendorStock = vendorStock;
        ASSERT_TRUE(putOffer(o)) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    }
    // The purchase lines of a part: quantity, cost and extended as numbers, status, PO #.
    QStringList purchaseLines(const QString& part)
    {
        QStringList out;
        for (const QString& r : rows(QStringLiteral("Select [Order #],[PO #],[Quantity],[Cost],[Extended],[Status] from POITEMS "
                                                    "where [Part #] = ? order by id"),
                                     {part})) {
            QStringList cells = r.split(QLatin1Char('|'));
            for (int i : {3, 4})
                cells[i] = QString::number(leadingNumber(cells[i]), 'f', 4);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace kestrum::test
