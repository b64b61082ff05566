#pragma once
// The header names that CAD and distributor BOM exports commonly use, and what each names: a
// database column, or a value, a name or a footprint, which no column holds but which stand in
// for a missing part number or tell a header line from a title.
#include <QList>
#include <QString>

namespace kestrum {

enum class HeaderRole { PartNumber, Designators, Quantity, Value, Manufacturer, Vendor, VendorPart, Description,
                        Price, Item, Name, Footprint, NotFitted, Fitted };

struct HeaderMeaning {
    HeaderRole role;
    int rank;  // lower is a stronger claim when several headers name the same thing
};

// The header as the words compare it: lower case, "_" as a space, blanks and line breaks run
// together, no trailing ":" and no leading "# " (a comment mark before a header line).
QString headerKey(const QString& header);
// What a header may name, strongest role first; empty when the header is not a known one.
QList<HeaderMeaning> headerMeanings(const QString& header);
// The role's database column; empty for a value, a name, a footprint and the fitting marks.
QString roleColumn(HeaderRole role);
// The roles in the order they are handed out to the columns of one header line.
const QList<HeaderRole>& headerRoleOrder();

} // namespace kestrum
