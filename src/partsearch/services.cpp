/*
 * Builds the request addresses of the two distributor services and the base address of a store's
 * pictures. Nothing is kept between calls: hosts are read from the settings each time, so a change
 * there applies to the next request.
 */
#include "partsearch/services.h"

#include "data/settings.h"

namespace kestrum {

namespace {
QString withoutTrailingSlash(QString text)
{
    // Removes every slash at the end, because the paths appended later begin with their own.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// Encodes the characters that would split the query, so a term "A&B" goes out as "A%26B" and stays
// one value.
QByteArray enc(const QString& text) { return QUrl::toPercentEncoding(text); }
} // namespace

const QStringList& element14Stores()
{
    // The order matters: the window's store index counts into this list, and element14PictureBase
    // refers to entries 0 and 3 by position.
    static const QStringList stores{QStringLiteral("www.newark.com"),   QStringLiteral("uk.farnell.com"),
                                    QStringLiteral("fr.farnell.com"),   QStringLiteral("canada.newark.com"),
                                    QStringLiteral("ch.farnell.com"),   QStringLiteral("au.element14.com"),
                                    QStringLiteral("de.farnell.com"),   QStringLiteral("hk.element14.com")};
    return stores;
}

QString searchTerm(const QString& searchBox)
{
    QString term = searchBox;
    term.remove(QLatin1Char('#'));
    return term;
}

QString element14Host()
{
    return withoutTrailingSlash(getGlobalParam(QStringLiteral("Element14URL"), QStringLiteral("https://api.element14.com")));
}

QString octopartHost()
{
    return withoutTrailingSlash(getGlobalParam(QStringLiteral("OctopartURL"), QStringLiteral("https://octopart.com")));
}

QUrl element14Address(const QString& term, const QString& store, const QString& key)
{
    // Built as bytes and read with fromEncoded, so the escapes made by enc are not encoded a
    // second time.
    QByteArray address = element14Host().toUtf8();
    // The documented endpoint; Qt Network would send a doubled slash as one anyway.
    address += "/catalog/products?term=manuPartNum:" + enc(term);
    address += "&storeInfo.id=" + enc(store);
    address += "&resultsSettings.offset=0&resultsSettings.numberOfResults=1&resultsSettings.refinements.filters="
               "&resultsSettings.responseGroup=large&callInfo.omitXmlSchema=false&callInfo.callback="
               "&callInfo.responseDataFormat=json&callinfo.apiKey=";
    address += enc(key);
    // Strict mode gives an invalid address instead of a repaired one when a host setting holds,
    // say, a space.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl octopartAddress(const QString& term, const QString& key)
{
    QByteArray address = octopartHost().toUtf8();
    address += "/api/v2/parts/search?q=" + enc(term);
    // The limit counts parts, not offers, so the list can show more than 15 rows.
    address += "&limit=15&optimize.hide_datasheets=0&optimize.hide_images=0&optimize.hide_offers=0"
               "&optimize.hide_unauthorized_offers=1&optimize.hide_specs=1&optimize.hide_descriptions=1"
               "&prettyprint=1&apikey=";
    address += enc(key);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString element14PictureBase(const QString& store)
{
    const QStringList& stores = element14Stores();
    // Stays empty for the stores no test below matches: the fr, ch, au and hk entries have no
    // pictures.
    QString path;
    if (store.contains(QLatin1String("uk")))
        path = QStringLiteral("/productimages/farnell/standard");
    if (store == stores.at(0))
        path = QStringLiteral("/productimages/standard/en_US");
    if (store == stores.at(3))
        path = QStringLiteral("/productimages/standard/en_US");
    if (store.contains(QLatin1String("de")))
        path = QStringLiteral("/productimages/farnell/standard");
    if (path.isEmpty())
        return QString();
    // Without the setting, the pictures come from the store's own host over https.
    const QString imageHost = withoutTrailingSlash(getGlobalParam(QStringLiteral("Element14ImageURL")));
    return (imageHost.isEmpty() ? QStringLiteral("https://") + store : imageHost) + path;
}

} // namespace kestrum
