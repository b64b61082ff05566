// Shared main of every test program: a Qt application object, settings kept out of the home
// folder, the program folder pointed at the built language files, and the recording desktop.
#include "platform/language.h"
#include "support/testenv.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef KESTRUM_GUI_TESTS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toLocal8Bit());
    TestApp app(argc, argv);
    kestrum::setProgramFolder(kestrum::test::binDir());
    kestrum::setDesktop(&kestrum::test::recordingDesktop());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
