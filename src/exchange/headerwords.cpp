/*
 * Translates a header cell into the roles it may play, by looking up a normalised key in a word
 * table built on first use. A word's position in the array becomes its rank, so the array order is
 * part of the behaviour: moving an entry changes which of two competing columns wins. A role then
 * leads to a database column through roleColumn(), or to an empty name when no column holds it.
 * headerRoleOrder() fixes the order in which the roles pick their columns, which decides what
 * happens to a word with two roles.
 */
#include "exchange/headerwords.h"

#include <QHash>
#include <QRegularExpression>

namespace kestrum {

namespace {
// A key may appear in several entries with different roles, as "part" does. wordTable() gathers
// them into one list, in array order.
struct Word {
    // Must be spelled as headerKey() returns it: lower case, single blanks, no "_" or "." and no
    // colon at the end. A key written otherwise, such as "Mfr. No", would never be matched.
    const char* key;
    HeaderRole role;
};

// In each role, earlier names are the stronger claim (MPN before LCSC's number, References
// before Eagle's Part). "part" names the designators in Eagle and the part in OrCAD: it is the
// weakest claim on both.
const Word kWords[] = {
    {"mpn", HeaderRole::PartNumber},
    {"manufacturer part number", HeaderRole::PartNumber},
    {"manufacturer part #", HeaderRole::PartNumber},
    {"manufacturer part no", HeaderRole::PartNumber},
    {"manufacturer part", HeaderRole::PartNumber},
    {"manufacturer pn", HeaderRole::PartNumber},
    {"manufacturer p/n", HeaderRole::PartNumber},
    {"mfr part #", HeaderRole::PartNumber},
    {"mfr part number", HeaderRole::PartNumber},
    {"mfr part", HeaderRole::PartNumber},
    {"mfr pn", HeaderRole::PartNumber},
    {"mfr #", HeaderRole::PartNumber},
    {"mfg part #", HeaderRole::PartNumber},
    {"mfg part number", HeaderRole::PartNumber},
    {"mfg pn", HeaderRole::PartNumber},
    {"mf pn", HeaderRole::PartNumber},
    {"mp", HeaderRole::PartNumber},
    {"part number", HeaderRole::PartNumber},
    {"part #", HeaderRole::PartNumber},
    {"part no", HeaderRole::PartNumber},
    {"part num", HeaderRole::PartNumber},
    {"pn", HeaderRole::PartNumber},
    {"p/n", HeaderRole::PartNumber},
    {"lcsc part #", HeaderRole::PartNumber},
    {"lcsc part number", HeaderRole::PartNumber},
    {"lcsc part", HeaderRole::PartNumber},
    {"lcsc", HeaderRole::PartNumber},
    {"jlcpcb part #", HeaderRole::PartNumber},
    {"manufacturer #", HeaderRole::PartNumber},
    {"manufacturer no", HeaderRole::PartNumber},
    {"mfr no", HeaderRole::PartNumber},
    {"mfg no", HeaderRole::PartNumber},
    {"mfr part no", HeaderRole::PartNumber},
    {"mfg part no", HeaderRole::PartNumber},
    {"manufacturer part num", HeaderRole::PartNumber},
    {"partnumber", HeaderRole::PartNumber},
    {"mpn#", HeaderRole::PartNumber},

    {"reference designator", HeaderRole::Designators},
    {"reference designators", HeaderRole::Designators},
    {"designator", HeaderRole::Designators},
    {"designators", HeaderRole::Designators},
    {"refdes", HeaderRole::Designators},
    {"ref des", HeaderRole::Designators},
    {"reference", HeaderRole::Designators},
    {"references", HeaderRole::Designators},
    {"reference(s)", HeaderRole::Designators},
    {"ref", HeaderRole::Designators},
    {"refs", HeaderRole::Designators},
    {"ref designator", HeaderRole::Designators},
    {"designation", HeaderRole::Designators},
    {"part reference", HeaderRole::Designators},
    {"components", HeaderRole::Designators},
    {"parts", HeaderRole::Designators},
    {"part", HeaderRole::Designators},

    {"quantity", HeaderRole::Quantity},
    {"qty", HeaderRole::Quantity},
    {"qnty", HeaderRole::Quantity},
    {"quantity per pcb", HeaderRole::Quantity},
    {"qty per pcb", HeaderRole::Quantity},
    {"qty per board", HeaderRole::Quantity},
    {"quantity per board", HeaderRole::Quantity},
    {"amount", HeaderRole::Quantity},
    {"count", HeaderRole::Quantity},
    {"pcs", HeaderRole::Quantity},
    {"qty per unit", HeaderRole::Quantity},
    {"quantity per unit", HeaderRole::Quantity},
    {"qty/board", HeaderRole::Quantity},
    {"qnt", HeaderRole::Quantity},

    {"value", HeaderRole::Value},
    {"val", HeaderRole::Value},
    {"comment", HeaderRole::Value},

    {"manufacturer", HeaderRole::Manufacturer},
    {"manufacturer name", HeaderRole::Manufacturer},
    {"mfr", HeaderRole::Manufacturer},
    {"mfg", HeaderRole::Manufacturer},
    {"mf", HeaderRole::Manufacturer},
    {"maker", HeaderRole::Manufacturer},

    {"vendor", HeaderRole::Vendor},
    {"supplier", HeaderRole::Vendor},
    {"distributor", HeaderRole::Vendor},

    {"vendor part #", HeaderRole::VendorPart},
    {"vendor part number", HeaderRole::VendorPart},
    {"supplier part number", HeaderRole::VendorPart},
    {"supplier part #", HeaderRole::VendorPart},
    {"supplier part", HeaderRole::VendorPart},
    {"distributor part number", HeaderRole::VendorPart},
    {"distributor part #", HeaderRole::VendorPart},
    {"supplier pn", HeaderRole::VendorPart},
    {"vendor pn", HeaderRole::VendorPart},
    {"order code", HeaderRole::VendorPart},
    {"order no", HeaderRole::VendorPart},
    {"order number", HeaderRole::VendorPart},
    {"stock code", HeaderRole::VendorPart},
    {"sku", HeaderRole::VendorPart},
    {"digi-key part number", HeaderRole::VendorPart},
    {"digikey part number", HeaderRole::VendorPart},
    {"digi-key part #", HeaderRole::VendorPart},
    {"digikey part #", HeaderRole::VendorPart},
    {"digi-key", HeaderRole::VendorPart},
    {"digikey", HeaderRole::VendorPart},
    {"digikey #", HeaderRole::VendorPart},
    {"mouser part number", HeaderRole::VendorPart},
    {"mouser part #", HeaderRole::VendorPart},
    {"mouser", HeaderRole::VendorPart},
    {"farnell", HeaderRole::VendorPart},
    {"newark", HeaderRole::VendorPart},
    {"rs", HeaderRole::VendorPart},
    {"sf sku", HeaderRole::VendorPart},

    {"description", HeaderRole::Description},
    {"desc", HeaderRole::Description},

    {"part cost", HeaderRole::Price},
    {"unit price", HeaderRole::Price},
    {"price each", HeaderRole::Price},
    {"price", HeaderRole::Price},
    {"unit cost", HeaderRole::Price},
    {"cost", HeaderRole::Price},

    {"item", HeaderRole::Item},
    {"item #", HeaderRole::Item},
    {"#", HeaderRole::Item},
    {"no", HeaderRole::Item},

    {"name", HeaderRole::Name},
    {"part name", HeaderRole::Name},
    {"component name", HeaderRole::Name},
    {"device", HeaderRole::Name},
    {"libpart", HeaderRole::Name},
    {"lib part", HeaderRole::Name},
    {"symbol", HeaderRole::Name},
    {"libref", HeaderRole::Name},
    {"lib ref", HeaderRole::Name},
    {"library ref", HeaderRole::Name},
    {"part type", HeaderRole::Name},
    {"component type", HeaderRole::Name},
    {"part", HeaderRole::Name},

    {"footprint", HeaderRole::Footprint},
    {"package", HeaderRole::Footprint},
    {"pattern", HeaderRole::Footprint},
    {"pcb footprint", HeaderRole::Footprint},
    {"case", HeaderRole::Footprint},
    {"pcb decal", HeaderRole::Footprint},
    {"decal", HeaderRole::Footprint},
    {"pcb package", HeaderRole::Footprint},
    {"case/package", HeaderRole::Footprint},
    {"land pattern", HeaderRole::Footprint},
    {"footprint name", HeaderRole::Footprint},

    // Columns saying that a part is not fitted ("DNP": x) or that it is ("Fitted": no).
    {"dnp", HeaderRole::NotFitted},
    {"dni", HeaderRole::NotFitted},
    {"dnf", HeaderRole::NotFitted},
    {"do not populate", HeaderRole::NotFitted},
    {"do not place", HeaderRole::NotFitted},
    {"do not fit", HeaderRole::NotFitted},
    {"not fitted", HeaderRole::NotFitted},
    {"no pop", HeaderRole::NotFitted},
    {"fitted", HeaderRole::Fitted},
    {"populate", HeaderRole::Fitted},
    {"populated", HeaderRole::Fitted},
    {"mount", HeaderRole::Fitted},
    {"mounted", HeaderRole::Fitted},
    {"place", HeaderRole::Fitted},
    {"stuff", HeaderRole::Fitted},
};

// The hash is filled once, by the lambda that initialises the static, and is shared by later
// calls. Callers get a reference to it, so a lookup copies at most one short list of meanings.
const QHash<QString, QList<HeaderMeaning>>& wordTable()
{
    static const QHash<QString, QList<HeaderMeaning>> table = [] {
        QHash<QString, QList<HeaderMeaning>> t;
        // The rank runs on through the whole array instead of restarting for each role. That does
        // no harm, because ranks are compared between words of the same role, where only their
        // order counts.
        int rank = 0;
        for (const Word& w : kWords)
            t[QString::fromUtf8(w.key)].append({w.role, rank++});
        return t;
    }();
    return table;
}
} // namespace

// Both sides of a comparison must go through this function or already have its form. For example
// "# Mfr._Part_No.:" becomes "mfr part no", which is a key of the table.
QString headerKey(const QString& header)
{
    // The replacements come before simplified(), so that the blanks they create are run together:
    // "mfr._part" first turns into "mfr  part" with two blanks, then into "mfr part".
    QString key = header.toLower();
    key.replace(QLatin1Char('_'), QLatin1Char(' '));
    key.replace(QLatin1Char('.'), QLatin1Char(' '));
    key = key.simplified();
    // A header that is just "#" stays as it is, because simplified() has left no blank after it.
    // It can therefore still be found as the item number.
    if (key.startsWith(QLatin1String("# ")))
        key.remove(0, 2);
    // Several colons are removed, not just one. A blank that stood before them ("Qty :") is then
    // at the end, and the last trimmed() takes it away.
    while (key.endsWith(QLatin1Char(':')))
        key.chop(1);
    return key.trimmed();
}

// The exact key is tried first and the form without its number second. An unknown header gives an
// empty list, which callers take as "names nothing known".
QList<HeaderMeaning> headerMeanings(const QString& header)
{
    const QString key = headerKey(header);
    auto found = wordTable().constFind(key);
    if (found != wordTable().constEnd())
        return *found;
    // Numbered columns of a second source ("Manufacturer Part Number 1", "Supplier 2") name
    // what the unnumbered word names.
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)\\s*\\d$"));
    // Just one final digit is dropped: "supplier 2" leads to "supplier", but "supplier 12" does
    // not match, since the character before the last digit must not be a digit itself. The
    // captured text can end in a blank, hence the trimmed() before the lookup.
    const QRegularExpressionMatch m = numbered.match(key);
    // value() returns an empty list for a word that is not in the table, so "field2" ends up with
    // no meaning, like any other unknown header.
    if (m.hasMatch())
        return wordTable().value(m.captured(1).trimmed());
    return {};
}

// The names returned are compared as text with the column mapping, so they must match the
// database's column names exactly, including case and "#".
QString roleColumn(HeaderRole role)
{
    switch (role) {
    case HeaderRole::PartNumber: return QStringLiteral("Part #");
    case HeaderRole::Designators: return QStringLiteral("Reference Designator");
    case HeaderRole::Quantity: return QStringLiteral("Quantity");
    case HeaderRole::Manufacturer: return QStringLiteral("Manufacturer");
    case HeaderRole::Vendor: return QStringLiteral("Vendor");
    case HeaderRole::VendorPart: return QStringLiteral("Vendor Part #");
    case HeaderRole::Description: return QStringLiteral("Description");
    case HeaderRole::Price: return QStringLiteral("Part Cost");
    case HeaderRole::Item: return QStringLiteral("Item");
    // These roles have no column to go to. The caller sees the empty name and remembers the
    // position of the column instead of mapping it.
    case HeaderRole::Value:
    case HeaderRole::Name:
    case HeaderRole::Footprint:
    case HeaderRole::NotFitted:
    case HeaderRole::Fitted: break;
    }
    return {};
}

// A column is given to the first role that claims it, so the order settles words with two roles. A
// lone "Part" goes to Designators, which comes before Name. When "Reference" is there too, it has
// the lower rank and takes Designators, and "Part" is left for Name. A role missing from this list
// would not be handed out at all.
const QList<HeaderRole>& headerRoleOrder()
{
    static const QList<HeaderRole> order = {
        HeaderRole::PartNumber, HeaderRole::Designators, HeaderRole::Quantity, HeaderRole::Value,
        HeaderRole::Manufacturer, HeaderRole::Vendor, HeaderRole::VendorPart, HeaderRole::Description,
        HeaderRole::Price, HeaderRole::Item, HeaderRole::Name, HeaderRole::Footprint,
        HeaderRole::NotFitted, HeaderRole::Fitted};
    return order;
}

} // namespace kestrum
