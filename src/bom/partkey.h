#pragma once
// Part numbers and assembly names match ignoring case the way the database's lower() does.
#include "data/sqlvalue.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// The name with ASCII letters lower-cased (SQLite's lower() leaves other letters alone).
QString partKey(const QString& name);

// The names as the values of keyIn()'s placeholders, in order.
SqlValues keyValues(const QStringList& names);

} // namespace kestrum
