#include "bom/partrename.h"

#include "bom/partkey.h"
#include "bom/textformat.h"
#include "bom/whereused.h"
#include "data/database.h"
#include "platform/language.h"
#include "platform/prompter.h"

namespace kestrum {

namespace {
QString matches(const QString& column, const QString& value)
{
    return QStringLiteral("lower(%1) = lower(%2)").arg(sqlName(column), sqlText(value));
}

// Runs a write; false when it failed (the database layer has reported it).
bool write(const QString& statement)
{
    return db().exec(statement);
}

// Whether the statement finds a row; clears ok when the read failed.
bool exists(const QString& statement, bool& ok)
{
    const QueryRows r = db().select(statement);
    ok = ok && r.ok;
    return r.ok && !r.isEmpty();
}
} // namespace

bool renameAllowed(const QString& oldNumber, const QString& newNumber, const QString& caption)
{
    if (newNumber.trimmed().isEmpty()) {
        messageBoxUntranslated(translate("The new part number is empty"), caption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (partKey(newNumber) == partKey(oldNumber))
        return true;
    // Two parts of one number would merge their bills and costs for good.
    bool ok = true;
    const bool taken =
        exists(QStringLiteral("Select id from PART where %1 limit 1").arg(matches(QStringLiteral("Part #"), newNumber)), ok)
        || exists(QStringLiteral("Select id from BOM where %1 limit 1").arg(matches(QStringLiteral("Assembly"), newNumber)), ok);
    if (!ok)
        return false;  // an unreadable catalogue is no proof that the number is free
    if (taken) {
        messageBoxUntranslated(formatText(translate("The part number %s already belongs to another part"), {newNumber}),
                               caption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    return true;
}

bool renameAssemblyBill(const QString& oldNumber, const QString& newNumber)
{
    const QueryRows parts = db().select(
        QStringLiteral("Select distinct [Part #] from BOM where %1").arg(matches(QStringLiteral("Assembly"), oldNumber)));
    if (!parts.ok)
        return false;
    for (const char* table : {"BOM", "TASK"}) {
        if (!write(QStringLiteral("Update %1 set [Assembly] = %2 where %3")
                       .arg(QLatin1String(table), sqlText(newNumber), matches(QStringLiteral("Assembly"), oldNumber))))
            return false;
    }
    for (const QStringList& r : parts.rows)
        updateUsedOn(r.value(0));
    return true;
}

RenameOutcome renamePartNumber(const QString& oldNumber, const QString& newNumber, const QString& caption)
{
    if (newNumber == oldNumber)
        return RenameOutcome::Unchanged;
    if (!renameAllowed(oldNumber, newNumber, caption))
        return RenameOutcome::Refused;
    bool ok = true;
    const bool used = exists(
        QStringLiteral("Select id from BOM where %1 limit 1").arg(matches(QStringLiteral("Part #"), oldNumber)), ok);
    if (!ok)
        return RenameOutcome::Failed;
    bool renameLines = false;
    if (used) {
        const MsgAnswer a = messageBoxUntranslated(formatText(translate("Change all BOM entries from %s to %s?"), {oldNumber, newNumber}),
                                                   translate("BOM Update"), MsgButtons::YesNoCancel, MsgIcon::Question);
        if (a == MsgAnswer::Cancel)
            return RenameOutcome::Cancelled;
        renameLines = a == MsgAnswer::Yes;
    }
    if (renameLines
        && !write(QStringLiteral("Update BOM set [Part #] = %1 where %2").arg(sqlText(newNumber), matches(QStringLiteral("Part #"), oldNumber))))
        return RenameOutcome::Failed;
    // An assembly's own bill and tasks always follow its number, or the assembly would lose them.
    if (!renameAssemblyBill(oldNumber, newNumber))
        return RenameOutcome::Failed;
    if (!write(QStringLiteral("Update PART set [Part #] = %1 where %2").arg(sqlText(newNumber), matches(QStringLiteral("Part #"), oldNumber))))
        return RenameOutcome::Failed;
    updateUsedOn(newNumber);
    return RenameOutcome::Renamed;
}

} // namespace kestrum
