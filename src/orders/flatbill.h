#pragma once
// The flattened bill of a build order and the part look-ups the explosion makes.
#include <QHash>
#include <QList>
#include <QString>

namespace kestrum {

// The vendor of a quantity taken from stock; compared exactly wherever it is tested.
inline const QString kStockMarker = QStringLiteral("** STOCK **");

// One line of a build order's flattened bill, held only in memory.
struct FLATBILL {
    QString partNo;
    QString vendor;        // PART.[Vendor], possibly empty, or kStockMarker
    qint64 quantity = 0;   // may be 0, and negative for stock taken from a negative stock
    float cost = 0.0f;     // unit cost; 0 means "take PART.[Part Cost]"
};

// The ordered list of FLATBILL lines. Stock lines stay lines of their own; all purchase
// quantities of one part (ignoring case) are summed into its first purchase line.
class FlatBill {
public:
    void addFlatBillLine(const QString& part, const QString& vendor, qint64 quantity, float cost);
    const QList<FLATBILL>& lines() const { return lines_; }
    void clear();

private:
    QList<FLATBILL> lines_;
    QHash<QString, qsizetype> firstPurchaseLine_;  // upper-case part number -> line
};

// The multiplier of a part's loss allowance: 1.0 for an empty text, otherwise
// number / 100 + 1.01 as a 32-bit float, kept within 1.0 ... 1.5.
float lossFactor(const QString& lossText);

// The text of one PART column of the first row of that part number (ignoring case); empty when
// there is none. *ok false when the read failed: an empty answer is then no answer.
QString partField(const QString& partNumber, const QString& column, bool* ok = nullptr);

// Replaces part and vendor by the first entry of an approved list ("A;B;") when that entry is
// a part of the catalogue; false (nothing changed) otherwise, with *readFailed set when the
// catalogue could not be read.
bool preferredApprovedPart(QString& partNumber, QString& vendor, const QString& approved, bool* readFailed = nullptr);

} // namespace kestrum
