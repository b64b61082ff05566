#pragma once
// The help page of a window, stored on the window itself so that F1 finds it from any control.
#include <QString>

class QWidget;

namespace kestrum {

// Gives a window the help page F1 opens in it.
void setHelpTopic(QWidget* window, const char* topic);
// The help topic of a top-level window; empty for the main window and any window without a page
// of its own (the index).
QString helpTopicOf(const QWidget* window);

} // namespace kestrum
