/*
 * Gives each test its own settings file and data location and runs the program's start-up steps on
 * them. SetUp swaps in the recording prompter and resets the process-wide state, restart loads the
 * same location again, and TearDown undoes the swap. runTool works differently: it starts a
 * separate process that sees only the environment and the files.
 */
#include "support/testenv.h"

#include "support/pgcluster.h"

#include "data/schema.h"
#include "platform/usersettings.h"
#include "data/stamps.h"
#include "platform/language.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace kestrum::test {

void DataStoreTest::SetUp()
{
    ASSERT_TRUE(tmp.isValid());
    recordingDesktop().clear();
    location = tmp.path() + u"/location"_s;
    qputenv("KESTRUM_SETTINGS_FILE", (tmp.path() + u"/settings.ini"_s).toLocal8Bit());
    if (serverEngineChosen()) {
        // The same tests on a server database; the files stay in the test's folder.
        QString error;
        const QString files = location;
        location = freshServerDatabase(&error);
        ASSERT_FALSE(location.isEmpty()) << error.toStdString();
        UserSettings::writeText(QString::fromLatin1(kSharedFilesKey), files);
    }
    // Saved before the swap, so that TearDown can put it back.
    previous_ = &prompter();
    setPrompter(&prompts);
    language().reset();
    appData() = AppData{};
    loadUserName();
    resolveDataLocation(appData(), location);
    ASSERT_TRUE(initSchema(appData()));
    ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

void DataStoreTest::TearDown()
{
    // The prompts member dies with the test, so it must not stay installed. When an assertion
    // ended SetUp early, previous_ is still null.
    setPrompter(previous_ == &prompts ? nullptr : previous_);
    language().reset();
    appData() = AppData{};
}

QString DataStoreTest::sql(const QString& statement)
{
    Database::FailureWatch watch;
    const QString r = db().queryText(statement);
    EXPECT_FALSE(watch.failed()) << statement.toStdString();
    return r;
}

int DataStoreTest::count(const QString& table, const QString& where)
{
    // The where text is added as it stands, so it must bring its own "where" keyword.
    return sql(u"Select count(*) from %1 %2"_s.arg(sqlName(table), where)).toInt();
}

void DataStoreTest::restart()
{
    appData() = AppData{};
    loadUserName();
    resolveDataLocation(appData(), location);
    // A test of a file that cannot be used checks what start-up told the user.
    (void)initSchema(appData());
}

ToolRun runTool(const QStringList& args, const QByteArray& settingsFile)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Without this the tool inherits the variable that SetUp has set, and so works with the
    // current test's settings.
    if (!settingsFile.isEmpty())
        env.insert(u"KESTRUM_SETTINGS_FILE"_s, QString::fromLocal8Bit(settingsFile));
    p.setProcessEnvironment(env);
    p.start(binDir() + u"/kestrum"_s, args);
    ToolRun r;
    // A tool that does not start or finish within two minutes gives exit code -1 and empty texts.
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString binDir() { return QStringLiteral(KESTRUM_BIN_DIR); }
QString testDataPath(const QString& name) { return QStringLiteral(KESTRUM_TEST_DATA "/") + name; }

} // namespace kestrum::test
