/*
 * Collects the lines of an exploded bill and looks up the part data the explosion needs. Purchase
 * quantities of one part meet in a single line through an index from upper-case part number to
 * line position, while stock lines bypass that index. The look-ups take the first matching
 * catalogue row and can report a failed read apart from an empty answer.
 */
#include "orders/flatbill.h"

#include "data/records.h"
#include "data/settings.h"

namespace kestrum {

void FlatBill::addFlatBillLine(const QString& part, const QString& vendor, qint64 quantity, float cost)
{
    if (vendor != kStockMarker) {
        // Positions stay valid because lines are only appended, or cleared together with this
        // index.
        const auto it = firstPurchaseLine_.constFind(part.toUpper());
        if (it != firstPurchaseLine_.constEnd()) {
            FLATBILL& line = lines_[*it];
            line.quantity += quantity;
            // The first vendor that is not empty stays, but the last cost above 0 wins.
            if (line.vendor.isEmpty())
                line.vendor = vendor;
            if (cost > 0)
                line.cost = cost;
            return;
        }
        firstPurchaseLine_.insert(part.toUpper(), lines_.size());
    }
    lines_.append({part, vendor, quantity, cost});
}

void FlatBill::clear()
{
    lines_.clear();
    firstPurchaseLine_.clear();
}

float lossFactor(const QString& lossText)
{
    // Only an empty text gives 1.0 directly: "0" gives 1.01, "2" gives 1.03, and "60" would give
    // 1.61 but is held at 1.5.
    if (lossText.isEmpty())
        return 1.0f;
    // Formed in double, then held as a float: 1.01 becomes 1.00999999..., as the stored
    // factors always were.
    const float f = float(leadingNumber(lossText) / 100 + 1.01);
    if (f < 1.0f)
        return 1.0f;
    if (f > 1.5f)
        return 1.5f;
    return f;
}

QString partField(const QString& partNumber, const QString& column, bool* ok)
{
    const QueryRows rows = findPart(partNumber, {column});
    if (ok)
        *ok = rows.ok;
    return rows.value(0, 0);
}

bool preferredApprovedPart(QString& partNumber, QString& vendor, const QString& approved, bool* readFailed)
{
    // Without a semicolon there is no entry: "A" alone is refused, while "A;B;" tries A and never
    // B.
    const qsizetype semicolon = approved.indexOf(QLatin1Char(';'));
    if (semicolon < 0)
        return false;
    const QString candidate = approved.left(semicolon);
    if (candidate.isEmpty())
        return false;
    const QueryRows found = findPart(candidate, {QStringLiteral("Part #"), QStringLiteral("Vendor")});
    if (readFailed)
        *readFailed = !found.ok;
    if (found.isEmpty() || found.value(0, 0).isEmpty())
        return false;
    partNumber = found.value(0, 0);
    vendor = found.value(0, 1);
    return true;
}

} // namespace kestrum
