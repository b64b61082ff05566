#include "bom/partrename.h"

#include "bom/partkey.h"
#include "bom/textformat.h"
#include "bom/whereused.h"
#include "data/records.h"
#include "platform/language.h"
#include "platform/prompter.h"

namespace kestrum {

namespace {
const QString kPartNumber = QStringLiteral("Part #");
const QString kAssembly = QStringLiteral("Assembly");

// Whether a row of the table holds the key in that column (ignoring case); clears ok when the
// read failed.
bool exists(const QString& table, const QString& keyColumn, const QString& key, bool& ok)
{
    const qint64 id = idByKey(table, keyColumn, key);
    ok = ok && id >= 0;
    return id > 0;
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
    const bool taken = exists(QStringLiteral("PART"), kPartNumber, newNumber, ok) || exists(QStringLiteral("BOM"), kAssembly, newNumber, ok);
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
    bool read = false;
    const QStringList parts = billParts(oldNumber, &read);
    if (!read)
        return false;
    for (const char* table : {"BOM", "TASK"})
        if (!updateByKey(QString::fromLatin1(table), kAssembly, oldNumber, {{kAssembly, newNumber}}))
            return false;
    for (const QString& p : parts)
        updateUsedOn(p);
    return true;
}

RenameOutcome renamePartNumber(const QString& oldNumber, const QString& newNumber, const QString& caption)
{
    if (newNumber == oldNumber)
        return RenameOutcome::Unchanged;
    if (!renameAllowed(oldNumber, newNumber, caption))
        return RenameOutcome::Refused;
    bool ok = true;
    const bool used = exists(QStringLiteral("BOM"), kPartNumber, oldNumber, ok);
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
    if (renameLines && !updateByKey(QStringLiteral("BOM"), kPartNumber, oldNumber, {{kPartNumber, newNumber}}))
        return RenameOutcome::Failed;
    // An assembly's own bill and tasks always follow its number, or the assembly would lose them.
    if (!renameAssemblyBill(oldNumber, newNumber))
        return RenameOutcome::Failed;
    if (!updatePart(oldNumber, {{kPartNumber, newNumber}}))
        return RenameOutcome::Failed;
    updateUsedOn(newNumber);
    return RenameOutcome::Renamed;
}

} // namespace kestrum
