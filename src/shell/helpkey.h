#pragma once
// F1 in any window of the program opens the help page of that window: the dialogs are separate
// windows, so a shortcut of the main window would not reach them.
#include "platform/widgets/helptopic.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace kestrum {

// Opens a help page beside the program in the browser: the index without a topic, otherwise
// the topic's page (".html" added when the topic has no dot). Silent when the page is missing;
// when nothing can open it, a message names the page's file.
void showHelp(const QString& topic = QString());
// The file showHelp opens for a topic.
QString helpPagePath(const QString& topic);

// Every topic a window can lead to.
QStringList helpTopics();

// Watches the application's key presses while it lives (the main window owns it).
class HelpKey : public QObject {
public:
    explicit HelpKey(QObject* parent);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kestrum
