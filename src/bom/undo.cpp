/*
 * Takes back one recorded operation, with undo and redo sharing one routine that differs in its
 * verb and in how the operation is looked up. The change itself, the costs rolled up from it and
 * the Used On texts run in one scope, so they are committed or rolled back together.
 */
#include "bom/undo.h"

#include "bom/rollup.h"
#include "bom/whereused.h"

namespace kestrum {

namespace {
UndoOutcome takeBack(qint64 operation, const char* verb)
{
    UndoOutcome out;
    if (operation <= 0) {
        out.message = QStringLiteral("There is nothing to %1.").arg(QString::fromLatin1(verb).toLower());
        return out;
    }
    const HistoryOperation target = historyOperation(operation);
    // A redo takes back an undo: it is named after what it does again.
    QString name = target.name;
    // Redoing "Undo: Edit" is named "Redo: Edit"; 6 is the length of "Undo: ".
    if (QLatin1String(verb) == QLatin1String("Redo") && name.startsWith(QLatin1String("Undo: ")))
        name = name.mid(6);
    Database::Scope scope(QLatin1String(verb) + QStringLiteral(": ") + name);
    // The roll-ups and updateUsedOn return nothing, so this watch is how their failures reach the
    // check below.
    const Database::FailureWatch watch;
    out.detail = applyUndo(operation);
    if (out.detail.status == UndoResult::Status::Done) {
        // Derived values follow from what came back, in the same operation.
        for (const QString& a : std::as_const(out.detail.assemblies)) {
            // propagateCost starts with the bills that hold the assembly, so the assembly's own
            // sum has to be made first.
            rollUpAssembly(a);
            propagateCost(a);
        }
        for (const QString& p : std::as_const(out.detail.parts))
            propagateCost(p);
        if (!out.detail.parts.isEmpty())
            updateUsedOn(out.detail.parts);
    }
    if (out.detail.status != UndoResult::Status::Done || watch.failed()) {
        scope.rollback();
        out.message = out.detail.status == UndoResult::Status::Conflict
            ? QStringLiteral("%1 of \"%2\" (%3) changes nothing: changed since:\n%4")
                  .arg(QLatin1String(verb), name, target.when, out.detail.conflicts.join(QLatin1Char('\n')))
            : QStringLiteral("%1 of \"%2\" failed; nothing was changed.").arg(QLatin1String(verb), name);
        return out;
    }
    out.done = scope.commit();
    out.message = out.done ? QStringLiteral("%1: %2 (%3)").arg(QLatin1String(verb), name, target.when)
                           : QStringLiteral("%1 of \"%2\" could not be saved.").arg(QLatin1String(verb), name);
    return out;
}
} // namespace

UndoOutcome undoLast(const QString& user) { return takeBack(nextUndo(user), "Undo"); }
UndoOutcome redoLast(const QString& user) { return takeBack(nextRedo(user), "Redo"); }
UndoOutcome undoOperation(qint64 operation) { return takeBack(operation, "Undo"); }

} // namespace kestrum
