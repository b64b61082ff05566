// Price breaks as typed and as stored, and the quantity and price a purchase from one offer takes.
#include "data/offers.h"
#include "orders/purchaseplan.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace Qt::StringLiterals;

namespace {

// Checks offers as plain values in memory: price breaks are parsed from text and written back, a
// whole offer is checked for faults, and a needed quantity is turned into the quantity and price
// to buy. This helper supplies the offers for the last two steps; currency and lead time keep
// their defaults unless a test sets them. The tests are tables of cases, so a new rule usually
// means a new row.
Offer offer(qint64 minimum, qint64 multiple, QList<PriceBreak> breaks, std::optional<qint64> stock = std::nullopt)
{
    Offer o;
    o.part = u"P-RES"_s;
    o.vendor = u"V1"_s;
    o.minimum = minimum;
    o.multiple = multiple;
    o.breaks = std::move(breaks);
    o.vendorStock = stock;
    return o;
}

TEST(PriceBreaks, AreReadInRisingOrderAndRefusedOtherwise)
{
    QString error;
    // Leading and doubled spaces and a semicolon all separate breaks; writing them back gives
    // single spaces.
    const auto read = parseBreaks(u" 100:0.05  500:0.03;1000:0.025 "_s, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, (QList<PriceBreak>{{100, 0.05}, {500, 0.03}, {1000, 0.025}}));
    EXPECT_EQ(breaksText(*read), u"100:0.05 500:0.03 1000:0.025"_s);
    // Empty text is a valid empty list here; it is checkOffer that refuses an offer without
    // breaks.
    EXPECT_TRUE(parseBreaks(QString(), &error)->isEmpty());

    struct Case {
        const char* text;
        const char* reason;  // a word the message must hold
    };
    // nan and inf need a check of their own, because Qt's number parsing accepts both words and
    // nan passes a plain below-zero test. The long quantity would fit in 64 bits, so it is refused
    // by a lower limit.
    const Case refused[] = {
        {"100", "QTY:PRICE"},
        {"100:", "price"},
        {"100:abc", "price"},
        {"100:-0.05", "price"},
        {"100:nan", "price"},
        {"100:inf", "price"},
        {"0:0.05", "quantity"},
        {"-5:0.05", "quantity"},
        {"2.5:0.05", "quantity"},
        {"x:0.05", "quantity"},
        {"99999999999999:1", "quantity"},
        {"500:0.03 100:0.05", "out of order"},
        {"100:0.05 100:0.04", "twice"},
    };
    for (const Case& c : refused) {
        // Cleared so that a message left from the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(parseBreaks(QString::fromLatin1(c.text), &error)) << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.text << ": " << error.toStdString();
    }
}

TEST(PriceBreaks, AnOfferIsCheckedWhole)
{
    CurrencyRates rates;
    rates.rates.insert(u"EUR"_s, 1.1);
    Offer good = offer(100, 10, {{100, 0.05}});
    EXPECT_EQ(checkOffer(good, &rates), QString());
    good.currency = u"eur"_s;
    EXPECT_EQ(checkOffer(good, &rates), QString());
    good.currency = u"USD"_s;  // the data set's own
    EXPECT_EQ(checkOffer(good, &rates), QString());

    struct Case {
        const char* name;
        // Breaks one thing in an otherwise valid offer, so the reason found must come from that
        // change.
        std::function<void(Offer&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no vendor", [](Offer& o) { o.vendor = u" "_s; }, "names no vendor"},
        {"no breaks", [](Offer& o) { o.breaks.clear(); }, "no price break"},
        {"negative minimum", [](Offer& o) { o.minimum = -1; }, "minimum"},
        {"zero multiple", [](Offer& o) { o.multiple = 0; }, "multiple"},
        {"negative lead time", [](Offer& o) { o.leadDays = -3; }, "lead time"},
        {"breaks out of order", [](Offer& o) { o.breaks = {{500, 0.03}, {100, 0.05}}; }, "out of order"},
        {"not a currency", [](Offer& o) { o.currency = u"EURO"_s; }, "three letters"},
    };
    for (const Case& c : cases) {
        Offer o = offer(100, 10, {{100, 0.05}});
        c.spoil(o);
        EXPECT_TRUE(checkOffer(o).contains(QLatin1String(c.reason))) << c.name << ": " << checkOffer(o).toStdString();
    }
    // A currency without a rate is refused where it is typed, kept where a distributor told it.
    Offer pounds = offer(100, 10, {{100, 0.05}});
    pounds.currency = u"GBP"_s;
    EXPECT_TRUE(checkOffer(pounds, &rates).contains(u"GBP has no rate to USD"_s)) << checkOffer(pounds, &rates).toStdString();
    // Without a rates table the need for a rate is not checked, though the three-letter form still
    // is, as the EURO case shows.
    EXPECT_EQ(checkOffer(pounds), QString());
}

TEST(QuoteOffer, BuysAfterMinimumAndMultipleUpToTheNextBreakWhenThatCostsLess)
{
    struct Case {
        const char* name;
        Offer offer;
        qint64 need;
        qint64 quantity;
        double price;
        // Whether the quantity covers the need; a need of 0 counts as covered.
        bool complete;
    };
    const Offer resistor = offer(100, 10, {{100, 0.05}, {500, 0.03}});
    // The need is raised to the minimum or the first break, then to whole multiples, and compared
    // with the cost of reaching later breaks. For 450 that is 22.50 against 15.00 for 500, so 500
    // is bought. With a minimum of 250, 25.00 at 0.1 loses to 10.00 for 1000. Packs of 300 reach
    // the 500 break at 600, where 240.00 beats 300.00 for one pack. On a tie, as 50 at 0.06 and
    // 100 at 0.03, the smaller quantity stays. Stock caps everything: 157 in packs of 10 leaves
    // 150, and 90 cannot meet a minimum of 100.
    const Case cases[] = {
        {"three needs of 20 meet the minimum", resistor, 60, 100, 0.05, true},
        {"a need above the minimum goes to whole packs", resistor, 203, 210, 0.05, true},
        {"450 at 0.05 costs more than 500 at 0.03", resistor, 450, 500, 0.03, true},
        {"300 at 0.05 costs less than 500 at 0.03", resistor, 300, 300, 0.05, true},
        {"the same total keeps the smaller quantity", offer(0, 1, {{1, 0.06}, {100, 0.03}}), 50, 50, 0.06, true},
        {"the first break is a minimum too", offer(0, 1, {{10, 1.0}, {100, 0.5}}), 3, 10, 1.0, true},
        {"a minimum between breaks", offer(250, 1, {{1, 0.2}, {100, 0.1}, {1000, 0.01}}), 5, 1000, 0.01, true},
        {"a multiple that is no divisor of the minimum", offer(100, 30, {{1, 1.0}}), 1, 120, 1.0, true},
        {"a break reached only in whole packs", offer(0, 300, {{1, 1.0}, {500, 0.4}}), 1, 600, 0.4, true},
        {"a tie across packs keeps the smaller", offer(0, 300, {{1, 1.0}, {500, 0.5}}), 1, 300, 1.0, true},
        {"nothing needed, nothing bought", resistor, 0, 0, 0, true},
        {"the vendor's stock stops the cheaper break", offer(100, 10, {{100, 0.05}, {500, 0.03}}, 480), 450, 450, 0.05, true},
        {"stock below the need: whole packs of it", offer(100, 10, {{100, 0.05}}, 157), 200, 150, 0.05, false},
        {"stock below the minimum: nothing", offer(100, 10, {{100, 0.05}}, 90), 60, 0, 0, false},
    };
    for (const Case& c : cases) {
        const BuyQuote q = quoteOffer(c.offer, c.need);
        EXPECT_EQ(q.quantity, c.quantity) << c.name;
        EXPECT_DOUBLE_EQ(q.unitPrice, c.price) << c.name;
        EXPECT_DOUBLE_EQ(q.total, double(c.quantity) * c.price) << c.name;
        EXPECT_EQ(q.complete, c.complete) << c.name;
    }
    // Below the first break there is no price at all, and a break applies from exactly its own
    // quantity: 499 still pays 0.05, 500 pays 0.03.
    EXPECT_EQ(priceAt(resistor.breaks, 99), std::nullopt);
    EXPECT_EQ(priceAt(resistor.breaks, 499), 0.05);
    EXPECT_EQ(priceAt(resistor.breaks, 500), 0.03);
}

} // namespace
