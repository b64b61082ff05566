#include "exchange/headerwords.h"

#include <QHash>

namespace kestrum {

namespace {
struct Word {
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
    {"part", HeaderRole::Name},

    {"footprint", HeaderRole::Footprint},
    {"package", HeaderRole::Footprint},
    {"pattern", HeaderRole::Footprint},
    {"pcb footprint", HeaderRole::Footprint},
    {"case", HeaderRole::Footprint},
};

const QHash<QString, QList<HeaderMeaning>>& wordTable()
{
    static const QHash<QString, QList<HeaderMeaning>> table = [] {
        QHash<QString, QList<HeaderMeaning>> t;
        int rank = 0;
        for (const Word& w : kWords)
            t[QString::fromUtf8(w.key)].append({w.role, rank++});
        return t;
    }();
    return table;
}
} // namespace

QString headerKey(const QString& header)
{
    QString key = header.toLower();
    key.replace(QLatin1Char('_'), QLatin1Char(' '));
    key.replace(QLatin1Char('.'), QLatin1Char(' '));
    key = key.simplified();
    if (key.startsWith(QLatin1String("# ")))
        key.remove(0, 2);
    while (key.endsWith(QLatin1Char(':')))
        key.chop(1);
    return key.trimmed();
}

QList<HeaderMeaning> headerMeanings(const QString& header)
{
    return wordTable().value(headerKey(header));
}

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
    case HeaderRole::Value:
    case HeaderRole::Name:
    case HeaderRole::Footprint: break;
    }
    return {};
}

const QList<HeaderRole>& headerRoleOrder()
{
    static const QList<HeaderRole> order = {
        HeaderRole::PartNumber, HeaderRole::Designators, HeaderRole::Quantity, HeaderRole::Value,
        HeaderRole::Manufacturer, HeaderRole::Vendor, HeaderRole::VendorPart, HeaderRole::Description,
        HeaderRole::Price, HeaderRole::Item, HeaderRole::Name, HeaderRole::Footprint};
    return order;
}

} // namespace kestrum
