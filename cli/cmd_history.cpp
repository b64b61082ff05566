/*
 * Lists the recorded changes, sets how long they are kept, and undoes or redoes a user's last
 * operation. The history command has two forms that exclude each other: --keep-days goes to
 * keepDays, otherwise the entries are read and printed, one tab-separated line per entry. Text
 * that comes from the data passes through field before it is printed, so that a script can split
 * the output by lines and tabs.
 */
#include "cli/cli.h"

#include "bom/undo.h"
#include "data/appdata.h"
#include "data/history.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/prompter.h"

namespace kestrum::cli {
namespace {

// A cell as one field of a tab-separated line: tabs and line breaks would end it.
QString field(const QString& text)
{
    // The backslash must be doubled first, or the ones added for tabs and line breaks would be
    // doubled too. A tab becomes \t, while a backslash followed by the letter t becomes \\t, so
    // the two stay distinguishable.
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return t;
}

// Sets how many days of history the data set keeps (0: all) and drops what is older at once.
int keepDays(const QString& text)
{
    bool isNumber = false;
    const int days = text.toInt(&isNumber);
    if (!isNumber || days < 0)
        return usageError(QStringLiteral("--keep-days takes a number of days (0 keeps everything): ") + text);
    // The setting is stored before the purge, which is not handed the number of days. If storing
    // fails, nothing is purged.
    if (!setGlobalParam(QStringLiteral("HISTORYDAYS"), QString::number(days)))
        return 1;
    purgeHistory();
    return 0;
}

int runHistory(Context& ctx, Args& args)
{
    const QString keep = args.option(QStringLiteral("keep-days"));
    QStringList pos;
    if (!args.positional(pos, 0, 2))
        return usageError(args.error);
    if (!keep.isEmpty()) {
        if (!pos.isEmpty())
            return usageError(QStringLiteral("--keep-days takes no table"));
        openDataStore(ctx);
        return keepDays(keep);
    }
    // -1 stands for "no row given" and is what historyEntries gets when ROWID is left out.
    qint64 row = -1;
    if (pos.size() == 2) {
        bool isNumber = false;
        row = pos[1].toLongLong(&isNumber);
        if (!isNumber)
            return usageError(QStringLiteral("ROWID must be a number: ") + pos[1]);
    }
    openDataStore(ctx);
    // value(0) gives an empty string when no table was named; that skips the check below.
    const QString table = pos.value(0);
    if (!table.isEmpty() && !recordedTables().contains(table, Qt::CaseInsensitive))
        return usageError(QStringLiteral("unknown table ") + table);
    // ok tells a failed read from an empty history: the latter prints nothing and returns 0.
    bool ok = false;
    const QList<HistoryEntry> entries = historyEntries(table, row, &ok);
    if (!ok)
        return 1;
    for (const HistoryEntry& e : entries) {
        const HistoryOperation& o = e.operation;
        // An added row has no old cells; a deleted one's old cells are listed as they were.
        const QString column = e.column == QLatin1String("*") ? QString() : e.column;
        const QString oldValue = e.deleted() ? QStringLiteral("(deleted) ") + e.oldValue : e.oldValue;
        const QString newValue = e.added() ? QStringLiteral("(added)") : e.newValue;
        // The order of the fields is the one the help text of regHistory promises to scripts;
        // change both together.
        QStringList fields{o.when, o.user, o.workstation, o.name, e.table, QString::number(e.row), column, oldValue, newValue};
        for (QString& f : fields)
            f = field(f);
        out(fields.join(QLatin1Char('\t')));
    }
    return 0;
}

int runUndo(Context& ctx, Args& args)
{
    const QString user = args.option(QStringLiteral("user"));
    const bool redo = args.flag(QStringLiteral("redo"));
    QStringList pos;
    if (!args.positional(pos, 0, 0))
        return usageError(args.error);
    openDataStore(ctx);
    // Without --user the operation is that of the current user.
    const QString who = user.isEmpty() ? userName() : user;
    const UndoOutcome outcome = redo ? redoLast(who) : undoLast(who);
    // An empty message ends the command with status 1 and no message from here.
    if (!outcome.done) {
        if (!outcome.message.isEmpty())
            messageBoxUntranslated(outcome.message, redo ? QStringLiteral("Redo") : QStringLiteral("Undo"));
        return 1;
    }
    out(field(outcome.message));
    return 0;
}

const Register regHistory({QStringLiteral("history"),
                           QStringLiteral("history [TABLE [ROWID]]  the recorded changes, oldest first: time, user, workstation, "
                                          "operation, table, row, column, old, new (tab-separated)\n"
                                          "history --keep-days N  keep N days of history (0: all; 365 unless set)"),
                           runHistory});
const Register regUndo({QStringLiteral("undo"),
                        QStringLiteral("undo [--user NAME] [--redo]  take back the user's last operation (or do the last one "
                                       "taken back again); nothing changes when a later change is in the way"),
                        runUndo});

} // namespace
} // namespace kestrum::cli
