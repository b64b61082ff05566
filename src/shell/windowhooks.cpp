/*
 * Keeps the one shared set of window hooks, created on first use.
 */
#include "shell/windowhooks.h"

namespace kestrum {

ShellWindows& shellWindows()
{
    static ShellWindows windows;
    return windows;
}

} // namespace kestrum
