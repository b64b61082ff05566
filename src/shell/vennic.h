#pragma once
// The application object: what the windows share for the run (the grid that receives forwarded
// keys) and the start-up of the desktop program.
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace kestrum {

class GridPane;

class Vennic {
public:
    QPointer<GridPane> grid;

    // Font substitutes, the window icon and name. Needs the application object.
    void initInstance();
    // Splash, then the main window until it closes; returns the exit code.
    int run(const QString& overrideLocation = QString());
};

Vennic& vennic();

// Opens a help page beside the program in the browser: the index without a topic, otherwise
// the topic's page (".html" added when the topic has no dot). Silent when the page is missing.
void showHelp(const QString& topic = QString());
// The file showHelp opens for a topic.
QString helpPagePath(const QString& topic);

// Translates a dialog's caption and the texts of its controls named by id (objectName).
void translateDialog(QWidget* dialog, const QList<int>& ids);

} // namespace kestrum
