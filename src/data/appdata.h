#pragma once
// The state of the data set that the whole program shares for a run: locations, the nine table
// definitions, the user columns, the user name and the currency code.
#include "data/tabledef.h"
#include "data/usercolumns.h"

#include <QString>
#include <QStringList>

namespace kestrum {

struct AppData {
    QString dataLocation;  // chosen folder, without a trailing '/'
    QString dataFolder;    // dataLocation + "/Kestrum"; with a server, the shared files' folder + "/Kestrum"
    QString serverAddress; // the server's connection address when the data lives on a server
    QString userName = QStringLiteral("User");
    QString currencyCode = QStringLiteral("USD");
    UserColumnList userColumns;
    QList<TableDef> tables;  // BOM, PART, TASK, VENDOR, ORD, PO, CUSTOMER, POITEMS, WORKORDER

    TableDef* table(const QString& name);  // by name, ignoring case; nullptr when unknown
    QString databasePath() const { return serverAddress.isEmpty() ? dataFolder + QStringLiteral("/BOM.db") : serverAddress; }
    QString documentsFolder() const { return dataFolder + QStringLiteral("/Data"); }
    QString picturesFolder() const { return dataFolder + QStringLiteral("/Pictures"); }
};

AppData& appData();

// The nine record tables in the order the schema creates them.
const QStringList& recordTableNames();
// The seven tables that take user columns, in that order.
const QStringList& userColumnTableNames();
// The order in which display settings are saved when the main window closes.
const QStringList& displaySaveOrder();

} // namespace kestrum
