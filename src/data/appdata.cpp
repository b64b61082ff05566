/*
 * Holds the program's single AppData object, created on the first call of appData(), and the fixed
 * lists of table names.
 */
#include "data/appdata.h"

namespace kestrum {

TableDef* AppData::table(const QString& name)
{
    // Iterates by reference, since the returned pointer must point into `tables`; it is valid only
    // while that list is not changed.
    for (auto& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

AppData& appData()
{
    static AppData data;
    return data;
}

const QStringList& recordTableNames()
{
    static const QStringList names{"BOM", "PART", "TASK", "VENDOR", "ORD", "PO", "CUSTOMER", "POITEMS", "WORKORDER"};
    return names;
}

const QStringList& userColumnTableNames()
{
    static const QStringList names{"BOM", "PART", "TASK", "VENDOR", "ORD", "PO", "CUSTOMER"};
    return names;
}

const QStringList& displaySaveOrder()
{
    static const QStringList names{"BOM", "TASK", "PART", "VENDOR", "ORD", "PO", "CUSTOMER", "POITEMS", "WORKORDER"};
    return names;
}

} // namespace kestrum
