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
    ASSERT_TRUE(db().exec(QString::fromUtf8(f.readAll())));
}

} // namespace kestrum::test
