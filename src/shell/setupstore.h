#pragma once
// The values the Setup dialog shows and stores: company details, currency, document prefixes,
// the part search service and its key (data set settings), the user name and language
// (per-user settings) and the data folder.
#include <QString>

namespace kestrum {

struct SetupValues {
    QString user;
    int language = 0;
    QString company, address, country, phone, fax;
    QString currency;
    QString orderPrefix, poPrefix, coPrefix;
    QString dataFolder;
    QString sharedFiles;  // documents and pictures of a server database (empty: the documents folder)
    QString provider;
    QString apiKey;
};

// Every value as stored (missing settings are stored with their defaults).
SetupValues loadSetupValues();
// The provider a "SearchService" value stands for, as the part search reads it: "Newark" for
// exactly "Newark", "Octopart" for any other value.
QString searchProvider(const QString& setting);
// The stored access key of a provider: "Newark" exactly, otherwise Octopart's.
QString storedApiKey(const QString& provider);
// Stores every value (the search service only when the provider changed, so that a value the
// part search reads the same way is kept as it is); returns true when the data folder was changed, in which case the text
// is stored as the new data location (the data then lives in its "Kestrum" folder). A password
// in a server address is dropped and the user told where libpq finds it instead.
bool storeSetupValues(const SetupValues& v);

// The data location the Setup dialog's folder text stands for; empty when it names the data
// folder in use (the text may differ in separators or a trailing '/'). A data folder (a
// "Kestrum" folder holding BOM.db) stands for the location it lies in. A database server's
// address (postgresql://user@host/dbname) is taken as typed, less any password in it.
QString chosenLocation(const QString& folderText);

// Adds the user to the data set's list of users unless a name equal ignoring case is there.
void addToUserList(const QString& user);
// Keeps the company as a vendor: the row is added when missing, its address and phones updated.
void keepCompanyAsVendor(const SetupValues& v);

} // namespace kestrum
