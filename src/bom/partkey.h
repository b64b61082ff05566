#pragma once
// Part numbers and assembly names match ignoring case the way the database's lower() does.
#include <QString>

namespace kestrum {

// The name with ASCII letters lower-cased (SQLite's lower() leaves other letters alone).
QString partKey(const QString& name);

} // namespace kestrum
