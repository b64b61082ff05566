#pragma once
// Progress of a long step on the interface thread: a range, a position, a status text, and one
// pump of pending events per row or block so the window stays responsive.
#include <QString>

namespace kestrum {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(int /*low*/, int /*high*/) {}
    virtual void setPosition(int /*pos*/) {}
    virtual void setStatus(const QString& /*text*/) {}
    virtual void pump() {}
    virtual void setBusy(bool /*waitCursor*/) {}
};

// The process-wide progress sink (not owned); a silent one when none is installed.
Progress& progress();
void setProgress(Progress* p);

// Shows the wait cursor for its lifetime.
class BusyGuard {
public:
    BusyGuard() { progress().setBusy(true); }
    ~BusyGuard() { progress().setBusy(false); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

} // namespace kestrum
