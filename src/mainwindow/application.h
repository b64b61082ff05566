#pragma once
// The start-up of the desktop program: its looks, the splash, then the main window.
#include <QString>

namespace kestrum {

class Application {
public:
    // Font substitutes, the window icon and name. Needs the application object.
    void setUp();
    // Splash, then the main window until it closes; returns the exit code.
    int run(const QString& overrideLocation = QString());
};

Application& application();

} // namespace kestrum
