/*
 * Starts the desktop program and serves its windows with help pages and translated texts.
 * initInstance sets up fonts, icon and display name, and run then shows the splash, builds the
 * main window and stays in the event loop until the program quits. The one Vennic object also
 * keeps a guarded pointer to the current grid, which the main window sets and clears.
 */
#include "shell/vennic.h"

#include "platform/desktop.h"
#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "shell/graphicbutton.h"
#include "shell/splash.h"
#include "shell/vennicdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

namespace kestrum {

Vennic& vennic()
{
    static Vennic app;
    return app;
}

void Vennic::initInstance()
{
    installFontSubstitutions();
    QIcon icon;
    // Each size is drawn separately from the artwork, so a small icon is not a shrunken large one.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(art::cellPixmap(art::WindowIcon, 0, QSize(size, size)));
    QApplication::setWindowIcon(icon);
    QApplication::setApplicationDisplayName(QStringLiteral("KESTRUM MRP"));
}

int Vennic::run(const QString& overrideLocation)
{
    {
        // The inner block destroys the splash before the main window is built.
        CSplash splash(true);
        splash.exec();
    }
    VennicDlg dlg(overrideLocation);
    dlg.showMaximized();
    return QApplication::exec();
}

QString helpPagePath(const QString& topic)
{
    // An empty topic gives help/index.html, "parts" gives help/parts.html, and "notes.txt" keeps
    // its own ending because it has a dot.
    QString page = topic.isEmpty() ? QStringLiteral("index") : topic;
    if (!page.contains(QLatin1Char('.')))
        page += QStringLiteral(".html");
    return programFolder() + QStringLiteral("help/") + page;
}

void showHelp(const QString& topic)
{
    // Only a page of our own help folder is opened; a topic cannot lead out of it.
    const QString path = helpPagePath(QFileInfo(topic).fileName());
    if (QFileInfo(path).isFile())
        desktop().openFile(path);
}

void translateDialog(QWidget* dialog, const QList<int>& ids)
{
    dialog->setWindowTitle(translate(dialog->windowTitle()));
    for (int id : ids) {
        // Controls are found by the decimal text of their id, so 1010 looks for the name "1010".
        // An id without a control gives null, which fails each cast below and is skipped.
        QWidget* w = dialog->findChild<QWidget*>(QString::number(id));
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(translate(l->text()));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(translate(b->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(translate(g->title()));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(translate(e->text()));
    }
}

} // namespace kestrum
