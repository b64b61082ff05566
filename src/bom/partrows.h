#pragma once
// Columns of many parts read together: a build order touches a thousand parts, and one
// statement per part costs more than the work itself (most of all on a database server).
#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrum {

// The columns (e.g. {"Stock", "Vendor"}) of the first PART row (by id) of each part, keyed by
// partKey; a part that has no row is absent. A few hundred parts per statement. ok is false
// when a statement failed or a column is not one of PART's (reported).
QHash<QString, QStringList> firstPartRows(const QStringList& parts, const QStringList& columns, bool* ok);
// The same with the columns written as a list of bracketed names ("[Stock],[Vendor]").
QHash<QString, QStringList> firstPartRows(const QStringList& parts, const QString& columns, bool* ok);

} // namespace kestrum
