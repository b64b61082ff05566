/*
 * Holds the process-wide progress sink, with a fallback whose calls do nothing.
 */
#include "platform/progress.h"

namespace kestrum {

namespace {
Progress* g_progress = nullptr;
}

Progress& progress()
{
    static Progress silent;
    return g_progress ? *g_progress : silent;
}

void setProgress(Progress* p) { g_progress = p; }

} // namespace kestrum
