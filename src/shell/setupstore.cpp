#include "shell/setupstore.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/engine.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "platform/usersettings.h"

#include <QDir>
#include <QFileInfo>

namespace kestrum {

namespace {
QString param(const char* key, const char* def = "")
{
    return getGlobalParam(QString::fromLatin1(key), QString::fromLatin1(def));
}
// Each setting stands alone, as the statements of a scope do: one the database refused was
// reported by it, and the others are still kept.
void store(const char* key, const QString& value) { (void)setGlobalParam(QString::fromLatin1(key), value); }
} // namespace

QString searchProvider(const QString& setting)
{
    return setting == QLatin1String("Newark") ? QStringLiteral("Newark") : QStringLiteral("Octopart");
}

QString storedApiKey(const QString& provider)
{
    return provider == QLatin1String("Newark") ? param("NewarkAPIKey") : param("OctapartAPIKey");
}

SetupValues loadSetupValues()
{
    Database::Scope scope;
    SetupValues v;
    v.company = param("CompanyName", "My Company");
    v.address = param("Address");
    v.phone = param("Phone");
    v.fax = param("Fax");
    v.country = param("Country");
    v.currency = param("Currency", "USD");
    v.poPrefix = param("POPREFIX", "PO");
    v.orderPrefix = param("ORDERPREFIX", "ORD");
    v.coPrefix = param("COPREFIX", "CO");
    v.language = UserSettings::readInt(QString::fromLatin1(kLanguageKey), 0);
    // With a server database the field shows the server's address (its files folder is a
    // per-user setting of its own).
    v.dataFolder = appData().serverAddress.isEmpty() ? appData().dataFolder : displayLocation(appData().serverAddress);
    v.sharedFiles = UserSettings::readText(QString::fromLatin1(kSharedFilesKey));
    v.user = UserSettings::readText(QString::fromLatin1(kUserNameKey), QStringLiteral("User"));
    // The provider and its key come from one reading of the setting.
    v.provider = searchProvider(param("SearchService", "Newark"));
    v.apiKey = storedApiKey(v.provider);
    return v;
}

void addToUserList(const QString& user)
{
    const QString current = param("UserList");
    const SplitResult split = splitFields(current, 20);
    QStringList names;
    for (const QString& n : split.fields)
        if (!n.isEmpty())
            names << n;
    for (const QString& n : names)
        if (n.toUpper() == user.toUpper())
            return;
    // The list has always kept its names in capitals once a second one joins.
    if (names.isEmpty()) {
        store("UserList", user);
        return;
    }
    QStringList upper;
    for (const QString& n : names)
        upper << n.toUpper();
    upper << user.toUpper();
    store("UserList", upper.join(QLatin1Char(',')));
}

void keepCompanyAsVendor(const SetupValues& v)
{
    const QString vendor = QStringLiteral("VENDOR");
    qint64 id = idByKey(vendor, QStringLiteral("Vendor"), v.company);
    if (id < 0)
        return;  // a failed read must not add a second row
    if (id == 0) {
        const QString now = nowText();
        id = insertRecord(vendor, {{QStringLiteral("Vendor"), v.company}, {QStringLiteral("User"), userName()},
                                   {QStringLiteral("Created"), now}, {QStringLiteral("Updated"), now}});
        if (id <= 0)
            return;
    }
    // Reported by the update itself when it fails; the other settings are kept all the same.
    (void)updateById(vendor, id, {{QStringLiteral("Address"), v.address}, {QStringLiteral("Phone"), v.phone},
                                  {QStringLiteral("Fax"), v.fax}, {QStringLiteral("Country"), v.country}});
}

bool storeSetupValues(const SetupValues& v)
{
    {
        Database::Scope scope(QStringLiteral("Setup"));
        store("CompanyName", v.company);
        store("Country", v.country);
        store("Address", v.address);
        store("Currency", v.currency);
        appData().currencyCode = v.currency;
        store("Phone", v.phone);
        store("Fax", v.fax);
        store("POPREFIX", v.poPrefix);
        store("COPREFIX", v.coPrefix);
        store("ORDERPREFIX", v.orderPrefix);
        UserSettings::writeText(QString::fromLatin1(kUserNameKey), v.user);
        loadUserName();
        addToUserList(v.user);
        if (searchProvider(param("SearchService", "Newark")) != searchProvider(v.provider))
            store("SearchService", v.provider);
        const char* keyName = searchProvider(v.provider) == QLatin1String("Newark") ? "NewarkAPIKey" : "OctapartAPIKey";
        if (param(keyName) != v.apiKey)
            store(keyName, v.apiKey);
        keepCompanyAsVendor(v);
    }
    const int lang = v.language >= 0 && v.language < kLanguageCount ? v.language : 0;
    UserSettings::writeInt(QString::fromLatin1(kLanguageKey), lang);
    if (lang != language().index())
        language().load(lang);
    // The files of a server database: a new folder takes effect when the data is opened again.
    const QString shared = QDir::cleanPath(QDir::fromNativeSeparators(v.sharedFiles.trimmed()));
    const bool sharedChanged = shared != QDir::cleanPath(UserSettings::readText(QString::fromLatin1(kSharedFilesKey)))
        && !(shared == QLatin1String(".") && UserSettings::readText(QString::fromLatin1(kSharedFilesKey)).isEmpty());
    if (sharedChanged)
        UserSettings::writeText(QString::fromLatin1(kSharedFilesKey), shared == QLatin1String(".") ? QString() : shared);
    const QString location = chosenLocation(v.dataFolder);
    if (isServerLocation(v.dataFolder.trimmed()) && displayLocation(v.dataFolder.trimmed()) != v.dataFolder.trimmed())
        messageBox(QStringLiteral("The password in the server address is not stored. The connection uses %1; keep the password "
                                  "in the PostgreSQL password file ~/.pgpass (a line host:port:database:user:password, "
                                  "made readable by you alone with chmod 600) or in the PGPASSWORD environment variable.")
                       .arg(displayLocation(v.dataFolder.trimmed())),
                   QStringLiteral("Setup"), MsgButtons::Ok, MsgIcon::Information);
    if (location.isEmpty())
        return sharedChanged && !appData().serverAddress.isEmpty();
    UserSettings::writeText(QString::fromLatin1(kDataLocationKey), location);
    return true;
}

QString chosenLocation(const QString& folderText)
{
    // A server's address is a location as typed; it is no folder to clean up.
    const QString text = folderText.trimmed();
    // A password typed into the address is never kept: libpq's password file or environment
    // serves it instead.
    if (isServerLocation(text)) {
        const QString address = displayLocation(text);
        return address == displayLocation(appData().serverAddress) ? QString() : address;
    }
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(folderText.trimmed()));
    if (folder.isEmpty() || folder == QDir::cleanPath(appData().dataFolder))
        return {};
    // The field shows the data folder itself: a data folder chosen or typed back stands for its
    // location, or the data set would be looked for in a new, empty folder inside it.
    const QFileInfo info(folder);
    if (info.fileName() == QLatin1String("Kestrum") && QFileInfo::exists(folder + QStringLiteral("/BOM.db")))
        return info.dir().path();
    return folder;
}

} // namespace kestrum
