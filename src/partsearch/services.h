#pragma once
// The two distributor services: their request addresses, the element14 stores and the element14
// picture bases. The services' scheme and host are settings, so that a test can stand in for them.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kestrum {

enum class SearchService { Element14, Octopart };

// The eight element14 store identifiers (the stores' web host names), in list order.
const QStringList& element14Stores();

// The text to search for: the search box with every "#" removed.
QString searchTerm(const QString& searchBox);

// The scheme and host of each service (settings "Element14URL", "OctopartURL").
QString element14Host();
QString octopartHost();

// The request addresses; the term, store and key are percent-encoded into the query.
QUrl element14Address(const QString& term, const QString& store, const QString& key);
QUrl octopartAddress(const QString& term, const QString& key);

// Where the pictures of a store live (the picture name is appended); empty when the store has
// none. The setting "Element14ImageURL", when set, replaces the scheme and host of every base.
QString element14PictureBase(const QString& store);

} // namespace kestrum
