#pragma once
// A fresh data set, optionally filled with the workshop sample, and the main window over it.
#include "data/database.h"
#include "support/testenv.h"
#include "tools/sampledata.h"

namespace kestrum::test {

inline void loadDemoData()
{
    QString error;
    const QList<SampleTable> sample = readSampleData(testDataPath(QStringLiteral("shell/demo.json")), &error);
    ASSERT_FALSE(sample.isEmpty()) << error.toStdString();
    ASSERT_TRUE(insertSampleData(sample));
}

} // namespace kestrum::test
