#pragma once
// A fresh data set, optionally filled with the workshop sample, and the main window over it.
#include "data/database.h"
#include "support/testenv.h"

#include <QFile>

namespace kestrum::test {

inline void loadDemoData()
{
    QFile f(testDataPath(QStringLiteral("shell/demo.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    db().queryText(QString::fromUtf8(f.readAll()));
    ASSERT_FALSE(db().lastFailed());
}

} // namespace kestrum::test
