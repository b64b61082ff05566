/*
 * Sets the application-wide looks, then shows the splash until it closes and hands over to the
 * main window and Qt's event loop, whose exit code run returns.
 */
#include "mainwindow/application.h"

#include "mainwindow/mainwindow.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "shell/splash.h"

#include <QApplication>
#include <QIcon>

namespace kestrum {

Application& application()
{
    static Application app;
    return app;
}

void Application::setUp()
{
    installFontSubstitutions();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(art::cellPixmap(art::WindowIcon, 0, QSize(size, size)));
    QApplication::setWindowIcon(icon);
    QApplication::setApplicationDisplayName(QStringLiteral("KESTRUM MRP"));
}

int Application::run(const QString& overrideLocation)
{
    {
        // The inner block destroys the splash before the main window's constructor starts, which
        // may put questions of its own.
        Splash splash(true);
        splash.exec();
    }
    MainWindow dlg(overrideLocation);
    dlg.showMaximized();
    return QApplication::exec();
}

} // namespace kestrum
