// The Transfer command: the selected result row into the part's bill lines, its PART rows and
// the VENDOR table, with its picture and, on request, its data sheet copied into the data folder.
#include "partsearch/partsearch.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/stamps.h"
#include "partsearch/fetch.h"
#include "partsearch/filenames.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"

#include <QDir>

namespace kestrum {

namespace {
void warn(const QString& text)
{
    messageBoxUntranslated(text, partSearchCaption(), MsgButtons::Ok, MsgIcon::Warning);
}

// Downloads address into folder under name; false (after a message) when the name is refused
// or the download fails.
bool downloadInto(const QString& folder, const QString& name, const QString& address)
{
    const QString safe = safeFileName(name);
    if (safe.isEmpty() || safe != name) {
        warn(translate("The file name is not allowed:") + QLatin1Char(' ') + name);
        return false;
    }
    if (!QDir().mkpath(folder)) {
        warn(translate("The file could not be written:") + QLatin1Char(' ') + folder);
        return false;
    }
    return downloadFile(QUrl(address), folder + QLatin1Char('/') + safe);
}

QString partIs(const QString& partNumber)
{
    return QStringLiteral("lower([Part #]) = lower(%1)").arg(sqlText(partNumber));
}

void addVendorIfNew(const QString& name)
{
    if (name.isEmpty())
        return;
    const QueryRows found = db().select(
        QStringLiteral("Select id from VENDOR where lower([Vendor]) = lower(%1) order by id limit 1").arg(sqlText(name)));
    if (!found.ok || !found.isEmpty())
        return;  // a failed look-up must not add a twin of an existing vendor
    const QString now = nowText();
    db().queryText(QStringLiteral("Insert into VENDOR ([Vendor],[Website],[User],[Created],[Updated]) "
                                  "values (%1,%2,%3,%4,%4)")
                       .arg(sqlText(name), sqlText(QStringLiteral("www.") + name + QStringLiteral(".com")),
                            sqlText(userName()), sqlText(now)));
}
} // namespace

bool PartSearch::transferResult()
{
    if (transferRunning_)
        return false;
    if (selectedRow_ < 0 || selectedRow_ >= results_.rowCount())
        return false;
    if (currentPartNumber_.isEmpty()) {
        // Without a part the statements would rewrite every row whose part number is empty.
        warn(translate("No part was handed over to receive the result"));
        return false;
    }
    transferRunning_ = true;
    BusyGuard busy;
    const ResultRow row = results_.rows().at(selectedRow_);
    const QString target = renamePart ? row[ColPartNumber] : currentPartNumber_;

    // The files first: a row is pointed at a file only once the file is complete in place.
    QString pictureName;
    bool pictureSet = true;
    if (imageAddress_.size() > 4) {
        pictureName = pictureFileName(target, imageAddress_);
        pictureSet = downloadInto(appData().picturesFolder(), pictureName, imageAddress_);
    }
    QString documentName;
    bool documentSet = false;
    if (transferPdf && !row[ColDataSheet].isEmpty()) {
        documentName = dataSheetFileName(row[ColDataSheet]);
        documentSet = downloadInto(appData().documentsFolder(), documentName, row[ColDataSheet]);
    }

    writeTransfer(row, pictureName, pictureSet, documentName, documentSet);
    transferFlag_ = true;
    transferRunning_ = false;
    return true;
}

void PartSearch::writeTransfer(const ResultRow& row, const QString& pictureName, bool pictureSet,
                               const QString& documentName, bool documentSet)
{
    Database::Scope scope;
    if (renamePart) {
        const QString renamed = row[ColPartNumber];
        for (const char* table : {"BOM", "PART"})
            db().queryText(QStringLiteral("Update %1 set [Part #] = %2 where %3")
                               .arg(QLatin1String(table), sqlText(renamed), partIs(currentPartNumber_)));
        currentPartNumber_ = renamed;
    }
    const QString part = partIs(currentPartNumber_);
    db().queryText(QStringLiteral("Update BOM set [Description] = %1, [Part Cost] = %2 where %3")
                       .arg(sqlText(row[ColDescription]), sqlText(row[ColCost]), part));
    db().queryText(QStringLiteral("Update PART set [Description] = %1, [Part Cost] = %2, [Make/Buy] = 'Buy', "
                                  "[Vendor Part #] = %3, [Vendor] = %4, [Manufacturer] = %5 where %6")
                       .arg(sqlText(row[ColDescription]), sqlText(row[ColCost]), sqlText(row[ColSku]),
                            sqlText(row[ColVendor]), sqlText(row[ColManufacturer]), part));
    db().queryText(QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where %1").arg(part));

    // One level up: the assembly of the grid row the search came from.
    const QueryRows source = db().select(QStringLiteral("Select [Assembly] from BOM where id = %1 order by id limit 1")
                                             .arg(sqlText(QString::number(sourceRowId_))));
    const QString assembly = source.ok ? source.value(0, 0) : QString();
    if (!assembly.isEmpty())
        db().queryText(QStringLiteral("Update BOM set [Part Cost] = (Select sum([Extended]) from BOM where "
                                      "lower([Assembly]) = lower(%1)) where %2")
                           .arg(sqlText(assembly), partIs(assembly)));

    if (pictureSet) {
        for (const char* table : {"BOM", "PART"})
            db().queryText(QStringLiteral("Update %1 set [Picture] = %2 where %3")
                               .arg(QLatin1String(table), sqlText(pictureName), part));
    }
    if (documentSet)
        db().queryText(QStringLiteral("Update PART set [Document] = %1 where %2").arg(sqlText(documentName), part));
    addVendorIfNew(row[ColManufacturer]);
    addVendorIfNew(row[ColVendor]);
}

} // namespace kestrum
