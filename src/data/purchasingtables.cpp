#include "data/purchasingtables.h"

#include "data/database.h"

namespace kestrum {

bool ensurePurchasingTables()
{
    static const char* const statements[] = {
        "Create Table if not exists OFFER (id INTEGER PRIMARY KEY,[Part #] TEXT,[Vendor] TEXT,[SKU] TEXT,[Currency] TEXT,"
        "[MOQ] INTEGER,[Multiple] INTEGER,[Breaks] TEXT,[Lead Days] INTEGER,[Stock] INTEGER,[Read] TEXT)",
        "Create Table if not exists CurrencyRate (id INTEGER PRIMARY KEY,[Currency] TEXT,[Rate] REAL)",
        // A purchase line bought for several orders: per order, how much of the line serves it
        // ([Quantity]) and how much of that came from the order's own line, which the line
        // replaced ([Folded]; it stays part of the order's need).
        "Create Table if not exists POITEMORDERS (id INTEGER PRIMARY KEY,[PO #] TEXT,[Item] INTEGER,[Part #] TEXT,"
        "[Order #] TEXT,[Quantity] INTEGER,[Folded] INTEGER)",
        "Create Index if not exists OFFER_Part_ci on OFFER (lower([Part #]))",
        "Create Index if not exists POITEMORDERS_PO_ci on POITEMORDERS (lower([PO #]))",
        "Create Index if not exists POITEMORDERS_Order_ci on POITEMORDERS (lower([Order #]))",
    };
    bool ok = true;
    for (const char* s : statements)
        ok = db().exec(QString::fromLatin1(s)) && ok;
    return ok;
}

} // namespace kestrum
