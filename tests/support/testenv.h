#pragma once
// A fresh data location, settings file and recording prompter for each test.
#include "data/appdata.h"
#include "data/database.h"
#include "platform/prompter.h"
#include "support/recorders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const auto& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

namespace kestrum::test {

using namespace Qt::StringLiterals;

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

// For a test of what only the file engine has (its file, its bytes, its own messages).
#define SKIP_ON_SERVER(why)                                                                                             \
    if (::kestrum::test::serverEngineChosen())                                                                         \
    GTEST_SKIP() << why

bool serverEngineChosen();

// Where the running test program's language files are.
QString binDir();
// Runs the command-line tool with the arguments; returns its exit code, output and errors.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};
ToolRun runTool(const QStringList& args, const QByteArray& settingsFile = QByteArray());
QString testDataPath(const QString& name);

} // namespace kestrum::test
