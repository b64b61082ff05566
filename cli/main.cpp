// kestrum: the command-line door to the same logic as the desktop program.
#include "cli/cli.h"

#include "data/appdata.h"
#include "data/buildconfig.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/stamps.h"
#include "platform/desktop.h"
#include "platform/prompter.h"
#include "platform/terminaltext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kestrum::cli {

namespace {
// Collects the commands in one registry, picks the one named on the command line and turns its
// result into the exit status. Register objects fill the registry during static initialization; it
// is a function-local static so that it exists whichever source file is initialized first. main
// then chooses the application type, takes out the global options, installs the console prompter
// and desktop, and runs the command with the remaining arguments. Commands read those through Args
// and call openDataStore when they need data, whose exception main turns into status 1.
QMap<QString, Command>& registry()
{
    static QMap<QString, Command> commands;
    return commands;
}

// A usage text is "SYNOPSIS  description"; the descriptions are lined up in one column.
int printUsage(FILE* to)
{
    std::fprintf(to, "usage: kestrum [--data DIR] [--yes] COMMAND [ARGS]\n"
                     "       kestrum --version | --help\n\ncommands:\n");
    // Longer synopses do not count towards the column: with lengths 36 and 60 the width is 36, and
    // the longer one goes on its own line.
    constexpr qsizetype kWidest = 42;
    QList<QPair<QString, QString>> rows;
    qsizetype width = 0;
    for (const auto& c : registry()) {
        // The first double space splits the text; without one the whole text is the synopsis and
        // the description stays empty.
        const qsizetype gap = c.usage.indexOf(QLatin1String("  "));
        const QString synopsis = (gap < 0 ? c.usage : c.usage.left(gap)).trimmed();
        const QString text = gap < 0 ? QString() : c.usage.mid(gap).trimmed();
        rows.append({synopsis, text});
        if (synopsis.size() <= kWidest)
            width = std::max(width, synopsis.size());
    }
    // A synopsis too long for the column gets its own line, the description under the column.
    for (const auto& [synopsis, text] : rows) {
        if (synopsis.size() > width)
            std::fprintf(to, "  %s\n  %s  %s\n", qPrintable(synopsis), qPrintable(QString(width, u' ')), qPrintable(text));
        else
            std::fprintf(to, "  %s  %s\n", qPrintable(synopsis.leftJustified(width)), qPrintable(text));
    }
    // Help that was asked for is a success; usage printed to stderr for a missing command is an
    // error.
    return to == stdout ? 0 : 2;
}
} // namespace

// Inserting a name that is already there replaces the earlier command.
Register::Register(Command command) { registry().insert(command.name, std::move(command)); }

// Returns the status for wrong usage, so a caller can report and return in one statement.
int usageError(const QString& text)
{
    std::fprintf(stderr, "kestrum: %s\n", terminalText(text).toUtf8().constData());
    return 2;
}

void out(const QString& line)
{
    std::fprintf(stdout, "%s\n", terminalText(line).toUtf8().constData());
    // Flushed line by line, so output to a pipe appears at once and keeps its order relative to
    // stderr.
    std::fflush(stdout);
}

// Takes the first "--name value" or "--name=value" out of args_, so that positional() later sees
// only what no one claimed. "--name=" yields an empty value, not the fallback.
QString Args::option(const QString& name, const QString& fallback)
{
    const QString flagName = QStringLiteral("--") + name;
    for (qsizetype i = 0; i < args_.size(); ++i) {
        if (args_[i] == flagName) {
            if (i + 1 >= args_.size()) {
                // Only recorded here; positional() is where the command learns of it.
                error = flagName + QStringLiteral(" needs a value");
                args_.removeAt(i);
                return fallback;
            }
            const QString v = args_[i + 1];
            args_.remove(i, 2);
            return v;
        }
        if (args_[i].startsWith(flagName + QLatin1Char('='))) {
            const QString v = args_[i].mid(flagName.size() + 1);
            args_.removeAt(i);
            return v;
        }
    }
    return fallback;
}

QStringList Args::options(const QString& name)
{
    QStringList values;
    // Tells "no more occurrences" from a real value, including an empty one. An option with its
    // value missing also ends the loop, with error set.
    const QString marker = QStringLiteral("\x01none");
    for (;;) {
        const QString v = option(name, marker);
        if (v == marker)
            break;
        values << v;
    }
    return values;
}

bool Args::flag(const QString& name)
{
    // Removes every occurrence, so a repeated flag counts as one.
    return args_.removeAll(QStringLiteral("--") + name) > 0;
}

// Call this after option(), options() and flag(): anything still starting with "--" is reported as
// unknown. A bare "--" passes as an ordinary argument, and a negative max means no upper limit.
bool Args::positional(QStringList& out, int min, int max)
{
    if (!error.isEmpty())
        return false;
    out.clear();
    for (const auto& a : args_) {
        if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        }
        out << a;
    }
    if (out.size() < min || (max >= 0 && out.size() > max)) {
        error = QStringLiteral("wrong number of arguments");
        return false;
    }
    return true;
}

void openDataStore(const Context& ctx)
{
    loadUserName();
    resolveDataLocation(appData(), ctx.dataLocation);
    // The location has to be resolved first, because the schema is set up in the store found
    // there.
    if (!initSchema(appData()))
        throw DataStoreUnusable{};
}

// Whether the command named on the command line draws; it then needs fonts and a GUI application.
bool commandNeedsGui(int argc, char** argv)
{
    // Runs before an application object exists, so it reads argv itself. The word after --data is
    // skipped: in "--data print dashboard" the command is dashboard, not print.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) {
            ++i;
            continue;
        }
        if (argv[i][0] == '-')
            continue;
        const auto it = registry().constFind(QString::fromLocal8Bit(argv[i]));
        // The first word that is not an option decides; an unknown one counts as not drawing, and
        // main reports it.
        return it != registry().constEnd() && it->gui;
    }
    return false;
}

} // namespace kestrum::cli

int main(int argc, char** argv)
{
    using namespace kestrum;
    using namespace kestrum::cli;
    std::unique_ptr<QCoreApplication> application;
    if (commandNeedsGui(argc, argv)) {
        // A terminal without a display still draws: off-screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt chooses its platform plugin while this constructor runs, so the environment must be
        // set before it.
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QStringList args = app.arguments().mid(1);
    Context ctx;
    QStringList rest;
    // Global options are recognised anywhere, even after the command name, so a command never
    // receives them. A later --data replaces an earlier one.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--data") || a.startsWith(QLatin1String("--data="))) {
            if (a == QLatin1String("--data") && i + 1 >= args.size())
                return usageError(QStringLiteral("--data needs a folder"));
            // "--data=" is 7 characters long, so "--data=/srv/k" gives "/srv/k".
            ctx.dataLocation = a == QLatin1String("--data") ? args[++i] : a.mid(7);
            // A blank folder would quietly mean the stored location: say so instead.
            if (ctx.dataLocation.trimmed().isEmpty())
                return usageError(QStringLiteral("--data needs a folder, not an empty name"));
        } else if (a == QLatin1String("--yes")) {
            ctx.yes = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return printUsage(stdout);
        } else if (a == QLatin1String("--version")) {
            out(QStringLiteral("kestrum " KESTRUM_VERSION));
            return 0;
        } else {
            rest << a;
        }
    }
    if (rest.isEmpty())
        return printUsage(stderr);
    // What remains in rest are the command's own arguments.
    const QString name = rest.takeFirst();
    const auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return usageError(QStringLiteral("unknown command ") + name);
    ConsolePrompter console(ctx.yes);
    PrompterGuard guard(&console);
    // No browser, clipboard or file chooser here: a command that reaches for one is told so.
    ConsoleDesktop consoleDesktop;
    setDesktop(&consoleDesktop);
    Args cmdArgs(rest);
    int status = 0;
    // A statement that failed on the way makes the command a failure, whatever else it did.
    const Database::FailureWatch anyFailed;
    try {
        status = it->run(ctx, cmdArgs);
    } catch (const DataStoreUnusable&) {
        return 1;  // the reason was told once
    }
    // Only a reported success is turned into 1; another status from the command is kept.
    if (status == 0 && anyFailed.failed())
        status = 1;
    return status;
}
