#pragma once
// The workshop sample loaded into the test's fresh data set.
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
