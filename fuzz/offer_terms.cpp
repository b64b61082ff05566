// The offer terms of distributor answers (JSON from the network): price breaks, minimums and
// multiples, and the purchase quoted from them. First byte: an element14 store (0-7) or Octopart.
#include "support/fuzzsupport.h"

#include "orders/purchaseplan.h"
#include "partsearch/offerterms.h"
#include "partsearch/services.h"

#include <cmath>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    // The remainder is 0 to 8: 0 to 7 index the element14 store list, which must hold at least
    // eight entries, and 8 means Octopart. A first byte of 17 gives 17 % 9 = 8, so Octopart.
    const int service = data[0] % 9;
    const QString answer = fuzz::utf8(data + 1, size - 1);
    const auto offers = service < 8 ? readElement14Terms(answer, element14Stores().at(service)) : readOctopartTerms(answer);
    if (!offers)
        return 0;
    for (const Offer& o : *offers) {
        // An offer with a fault text promises nothing about its terms, so the checks below would
        // not hold for it.
        if (!o.fault.isEmpty())
            continue;
        fuzz::require(checkBreaks(o.breaks).isEmpty(), "the breaks of a sound offer rise and hold numbers");
        fuzz::require(o.minimum >= 0 && o.multiple >= 1, "a sound offer has a count for minimum and multiple");
        QString error;
        const auto again = parseBreaks(breaksText(o.breaks), &error);
        fuzz::require(again && again->size() == o.breaks.size(), "stored breaks read back");
        // The tolerance is relative above a price of 1 and absolute below it: 250 may come back
        // off by 2.5e-7, 0.01 by 1e-9. Quantities must match exactly.
        for (qsizetype i = 0; again && i < again->size(); ++i)
            fuzz::require(again->at(i).quantity == o.breaks[i].quantity
                              && std::fabs(again->at(i).price - o.breaks[i].price) <= 1e-9 * std::max(1.0, o.breaks[i].price),
                          "stored breaks keep their values");
        // The needs run from a single piece to a large odd count, so that rounding up to packs and
        // minimums comes into play. A quantity of 0 means that nothing could be quoted.
        for (qint64 need : {qint64(1), qint64(7), qint64(1000), qint64(123457)}) {
            const BuyQuote q = quoteOffer(o, need);
            if (q.quantity == 0)
                continue;
            fuzz::require(q.quantity % o.multiple == 0, "a purchase is whole packs");
            fuzz::require(q.quantity >= o.minimum, "a purchase meets the minimum");
            fuzz::require(!q.complete || q.quantity >= need, "a complete purchase covers the need");
            fuzz::require(!o.vendorStock || q.quantity <= *o.vendorStock, "a purchase stays within the vendor's stock");
            fuzz::require(priceAt(o.breaks, q.quantity) == q.unitPrice, "the price is the break reached");
        }
    }
    return 0;
}
