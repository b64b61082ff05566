#pragma once
// Puts the views' windows into the shell's window hooks; the desktop program calls it once
// before the main window is created (tests that drive the main window too).
namespace kestrum {

void installViews();

} // namespace kestrum
