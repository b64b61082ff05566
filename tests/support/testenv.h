#pragma once
// A fresh data location, settings file and recording prompter for each test.
#include "data/appdata.h"
#include "data/database.h"
#include "platform/prompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum::test {

class DataStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement that must succeed and returns its text.
    QString sql(const QString& statement);
    int count(const QString& table, const QString& where = QString());
    // Re-runs start-up on the same location (a second start).
    void restart();

    QTemporaryDir tmp;
    RecordingPrompter prompts;
    QString location;

private:
    Prompter* previous_ = nullptr;
};

// Where the running test program's language files are.
QString binDir();
QString testDataPath(const QString& name);

} // namespace kestrum::test
