// kestrum-mrp: the desktop program.
//   kestrum-mrp [--data DIR]   DIR: a data location for this run only
#include "data/buildconfig.h"
#include "data/database.h"
#include "mainwindow/application.h"
#include "platform/prompter.h"
#include "platform/widgets/qtplatform.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("kestrum-mrp %s\n", KESTRUM_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KESTRUM_VERSION));
    kestrum::installQtPlatform();
    kestrum::Database::instance();  // binds the engine before any window exists
    QString location;
    const QStringList args = QApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    if (at > 0) {
        // A blank folder would quietly mean the stored location (and be saved as it): refuse it.
        if (at + 1 >= args.size() || args[at + 1].trimmed().isEmpty()) {
            kestrum::messageBox(QStringLiteral("--data needs a folder, not an empty name"), QStringLiteral("KESTRUM MRP"),
                                kestrum::MsgButtons::Ok, kestrum::MsgIcon::Warning);
            return 2;
        }
        location = args[at + 1];
    }
    kestrum::application().setUp();
    return kestrum::application().run(location);
}
