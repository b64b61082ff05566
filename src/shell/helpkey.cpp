/*
 * Turns F1 into opening a help page from the program's help folder. An event filter on the whole
 * application catches the key, asks for the topic of the window it was pressed in, and hands that
 * topic to showHelp, which builds the path, checks that the page exists and asks the desktop to
 * open it. The filter lasts as long as the HelpKey object.
 */
#include "shell/helpkey.h"

#include "bom/textformat.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace kestrum {

QString helpPagePath(const QString& topic)
{
    // An empty topic gives help/index.html and "grid" gives help/grid.html, while a name that
    // contains a dot is used unchanged.
    QString page = topic.isEmpty() ? QStringLiteral("index") : topic;
    if (!page.contains(QLatin1Char('.')))
        page += QStringLiteral(".html");
    return programFolder() + QStringLiteral("help/") + page;
}

void showHelp(const QString& topic)
{
    // Only a page of our own help folder is opened; a topic cannot lead out of it.
    const QString path = helpPagePath(QFileInfo(topic).fileName());
    if (!QFileInfo(path).isFile())
        return;
    // Without a browser or opener the user is told where the page is, so it can still be read.
    if (!desktop().openFile(path))
        messageBoxUntranslated(formatText(QStringLiteral("No program could show the help page. The page is %s"),
                                          {QDir::toNativeSeparators(path)}),
                               translate("Help"), MsgButtons::Ok, MsgIcon::Information);
}

QStringList helpTopics()
{
    return {QStringLiteral("printing"), QStringLiteral("record"),      QStringLiteral("orders"),
            QStringLiteral("import"),   QStringLiteral("partsearch"),  QStringLiteral("setup"),
            QStringLiteral("columns"),  QStringLiteral("attachments"), QStringLiteral("grid"),
            QStringLiteral("schedule"), QStringLiteral("dashboard"), QStringLiteral("purchasing")};
}

HelpKey::HelpKey(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }

HelpKey::~HelpKey()
{
    // The application object may already be gone when this runs, and then there is no filter left
    // to remove.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt also delivers key presses to window objects that are not widgets; those pass through, and
    // the key is handled when it reaches a widget.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget)
        return false;
    showHelp(helpTopicOf(widget->window()));
    // Consuming the key keeps it from travelling on to the parent widgets, where each stop would
    // open the page again.
    return true;
}

} // namespace kestrum
