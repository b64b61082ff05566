#pragma once
// A fresh data store with both services and the element14 picture host pointed at a stub server,
// known access keys, short time-outs and a progress sink that records what it is told.
#include "support/stubserver.h"
#include "support/testenv.h"

#include "data/settings.h"
#include "partsearch/httpclient.h"
#include "platform/progress.h"

#include <QList>
#include <QPair>

namespace kestrum::test {

inline const QString kNewarkKey = u"n3wark5ecretkey0123456789"_s;
inline const QString kOctopartKey = u"0c7a9e5f"_s;

struct RecordingProgress : Progress {
    QList<QPair<int, int>> ranges;
    QList<int> positions;
    QStringList statuses;
    int pumps = 0;
    void setRange(int lo, int hi) override { ranges.append({lo, hi}); }
    void setPosition(int p) override { positions.append(p); }
    void setStatus(const QString& text) override { statuses.append(text); }
    void pump() override { ++pumps; }
};

class SearchTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        EXPECT_TRUE(setGlobalParam(u"Element14URL"_s, stub.base()));
        EXPECT_TRUE(setGlobalParam(u"OctopartURL"_s, stub.base()));
        EXPECT_TRUE(setGlobalParam(u"Element14ImageURL"_s, stub.base()));
        EXPECT_TRUE(setGlobalParam(u"NewarkAPIKey"_s, kNewarkKey));
        EXPECT_TRUE(setGlobalParam(u"OctapartAPIKey"_s, kOctopartKey));
        savedText = textLimits();
        savedDownload = downloadLimits();
        textLimits().idleTimeoutMs = downloadLimits().idleTimeoutMs = 1500;
        setProgress(&progressLog);
    }
    void TearDown() override
    {
        setProgress(nullptr);
        textLimits() = savedText;
        downloadLimits() = savedDownload;
        DataStoreTest::TearDown();
    }
    // No message shown so far may reveal an access key.
    void expectNoKeyInMessages()
    {
        for (const QString& text : prompts.texts()) {
            EXPECT_FALSE(text.contains(kNewarkKey)) << text.toStdString();
            EXPECT_FALSE(text.contains(kOctopartKey)) << text.toStdString();
        }
    }

    StubServer stub;
    RecordingProgress progressLog;
    HttpLimits savedText;
    HttpLimits savedDownload;
};

} // namespace kestrum::test
