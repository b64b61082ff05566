#pragma once
// The command-line tool's commands register themselves here, one source file per group.
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrum::cli {

struct Context {
    QString dataLocation;  // --data DIR, empty for the per-user setting
    bool yes = false;      // --yes answers Yes to every question
};

// A command's own arguments after the global options are removed.
class Args {
public:
    explicit Args(QStringList args) : args_(std::move(args)) {}
    // Removes "--name VALUE" (or "--name=VALUE") and returns VALUE; fallback when absent.
    QString option(const QString& name, const QString& fallback = QString());
    // Removes every "--name VALUE" and returns the values in order.
    QStringList options(const QString& name);
    // Removes "--name" and returns whether it was there.
    bool flag(const QString& name);
    // What is left: the positional arguments. Fails (with a message) on an unknown "--option".
    bool positional(QStringList& out, int min, int max);
    QString error;

private:
    QStringList args_;
};

struct Command {
    QString name;
    QString usage;  // "NAME ARGS  description"
    std::function<int(Context&, Args&)> run;
    bool gui = false;  // draws (documents, charts): runs under a GUI application, off-screen when no display
};

// Registers a command at static initialisation.
struct Register {
    explicit Register(Command command);
};

// Prints "kestrum: <text>" to standard error and returns the exit status for bad arguments.
int usageError(const QString& text);
void out(const QString& line);

// Initialises the data store as start-up does (user name, data location, schema). When the
// database cannot be used the reason is told once and DataStoreUnusable ends the command.
struct DataStoreUnusable {};
void openDataStore(const Context& ctx);

} // namespace kestrum::cli
