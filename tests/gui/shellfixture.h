#pragma once
// A fresh data set, optionally filled with the workshop sample, and the main window over it.
#include "data/database.h"
#include "support/testenv.h"
#include "tools/sampledata.h"

namespace kestrum::test {

inline void loadDemoData()
{
    QString error;
    ASSERT_FALSE(addSampleData(testDataPath(QStringLiteral("shell/demo.json")), &error).isEmpty()) << error.toStdString();
}

} // namespace kestrum::test
