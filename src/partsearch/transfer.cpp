// The Transfer command: the selected result row into the part's bill lines, its PART rows and
// the VENDOR table, with its picture and, on request, its data sheet copied into the data folder.
// It is all or nothing: the rows are written in one transaction, the files are fetched beside
// their place, and only when every piece succeeded do the files move in and the rows commit. A
// file that cannot be fetched is left out only when the user says so.
#include "partsearch/partsearch.h"

#include "bom/partrename.h"
#include "bom/textformat.h"
#include "data/appdata.h"
#include "data/attachments.h"
#include "data/currency.h"
#include "data/database.h"
#include "data/outputfile.h"
#include "data/records.h"
#include "data/stamps.h"
#include "partsearch/fetch.h"
#include "partsearch/filenames.h"
#include "partsearch/offerterms.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

namespace kestrum {

namespace {
void warn(const QString& text)
{
    messageBoxUntranslated(text, partSearchCaption(), MsgButtons::Ok, MsgIcon::Warning);
}

const QString kPartNumber = QStringLiteral("Part #");

// A file fetched into a temporary name in its target folder, moved into place at the end.
struct StagedFile {
    QString folder;
    QString name;
    QString address;
    std::unique_ptr<QTemporaryFile> temporary;

    bool wanted() const { return !name.isEmpty(); }

    // False (after a message) when the name is refused.
    bool plan(const QString& targetFolder, const QString& fileName, const QString& from)
    {
        const QString safe = safeFileName(fileName);
        if (safe.isEmpty() || safe != fileName) {
            warn(translate("The file name is not allowed:") + QLatin1Char(' ') + fileName);
            return false;
        }
        // An address that can never be fetched is refused before anything is written.
        const QString scheme = QUrl(from).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            warn(translate("Only web addresses can be fetched"));
            return false;
        }
        folder = targetFolder;
        name = safe;
        address = from;
        return true;
    }

    bool fetch()
    {
        if (!wanted())
            return true;
        temporary = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.transfer-XXXXXX"));
        if (!QDir().mkpath(folder) || !temporary->open()) {
            warn(translate("The file could not be written:") + QLatin1Char(' ') + folder + QLatin1Char('/') + name);
            return false;
        }
        temporary->close();
        return downloadFile(QUrl(address), temporary->fileName());
    }

    // Replaces the file of that name in one step, so it is never seen half written.
    bool place()
    {
        if (!wanted())
            return true;
        const QString target = folder + QLatin1Char('/') + name;
        if (!outputFileUsable(target, translate("Download")))
            return false;
        // The download was written into a private temporary file: the placed file keeps the
        // mode of the file it replaces, or takes a new file's mode under the umask.
        const bool replacing = QFileInfo::exists(target);
        const QFileDevice::Permissions mode = replacing ? QFile::permissions(target) : QFileDevice::Permissions();
        std::error_code error;
        std::filesystem::rename(temporary->fileName().toStdWString(), target.toStdWString(), error);
        if (error) {
            warn(translate("The file could not be written:") + QLatin1Char(' ') + target);
            return false;
        }
        if (replacing)
            QFile::setPermissions(target, mode);
        else
            setNewFileMode(target);
        return true;
    }
};

// A file that cannot be fetched has been reported by the download; the rest of the result can
// still go in without it when the user agrees (its column then keeps what it held).
bool fetchOrGoWithout(StagedFile& file, bool& dropped)
{
    if (file.fetch())
        return true;
    const MsgAnswer answer = messageBoxUntranslated(
        formatText(translate("%s could not be fetched. Transfer the rest without it?"), {file.name}),
        partSearchCaption(), MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgAnswer::Yes)
        return false;
    file.temporary.reset();
    file.name.clear();
    dropped = true;
    return true;
}

// Writes the rows, then fetches the files. The rows go in first, so rows the database refuses
// cost no download; a file the user lets go takes them back to be written without its name.
bool writeAndFetch(const std::function<bool()>& write, StagedFile& picture, StagedFile& sheet)
{
    bool dropped = false;
    {
        Database::Scope first;
        if (!write())
            return false;
        if (!fetchOrGoWithout(picture, dropped) || !fetchOrGoWithout(sheet, dropped)) {
            first.rollback();
            return false;
        }
        if (dropped)
            first.rollback();
        else if (!first.commit())
            return false;
    }
    return !dropped || write();
}

// The Part Cost to write: the answer's price when it is in the data set's currency; an offer in
// another currency is converted at the user's rate, and without a rate the cost is left as it
// was (said), never written as if it were the data set's own.
QString costInOwnCurrency(const QString& price, const std::optional<Offer>& terms)
{
    if (!terms || terms->breaks.isEmpty())
        return price;
    const QString currency = currencyCode(terms->currency);
    const QString own = datasetCurrency();
    if (currency.isEmpty() || own.isEmpty() || currency == own)
        return price;
    const std::optional<CurrencyRates> rates = readCurrencyRates();
    const std::optional<double> rate = rates ? rates->rateOf(currency) : std::nullopt;
    if (!rate) {
        warn(formatText(translate("The price is in %s and no rate to %s is set: the part cost was left as it was."),
                        {currency, own}));
        return {};
    }
    return QString::number(terms->breaks.first().price * *rate, 'g', 12);
}

// The part's attachments with the data sheet added: a transfer never unlinks what was attached.
QString withDataSheet(const QString& attachments, const QString& sheet)
{
    QStringList names = splitAttachments(attachments);
    if (sheet.isEmpty() || names.contains(sheet, Qt::CaseInsensitive))
        return sheet.isEmpty() ? QString() : attachments;
    if (names.isEmpty())
        return sheet;
    names << sheet;
    return joinAttachments(names);
}

// Whether a PART row or a bill line carries the number; false also when the read failed.
bool partExists(const QString& partNumber)
{
    for (const char* table : {"PART", "BOM"}) {
        const QueryRows r = rowsByKey(QLatin1String(table), kPartNumber, partNumber, {QStringLiteral("id")});
        if (!r.ok)
            return false;
        if (!r.isEmpty())
            return true;
    }
    warn(formatText(translate("The part %s does not exist"), {partNumber}));
    return false;
}

bool addVendorIfNew(const QString& name)
{
    if (name.isEmpty())
        return true;
    const qint64 found = idByKey(QStringLiteral("VENDOR"), QStringLiteral("Vendor"), name);
    if (found != 0)
        return found > 0;  // a failed look-up must not add a twin of an existing vendor
    const QString now = nowText();
    return insertRecord(QStringLiteral("VENDOR"), {{QStringLiteral("Vendor"), name},
                                                   {QStringLiteral("Website"), QStringLiteral("www.") + name + QStringLiteral(".com")},
                                                   {QStringLiteral("User"), userName()},
                                                   {QStringLiteral("Created"), now},
                                                   {QStringLiteral("Updated"), now}})
        > 0;
}

// Every value the result has: an empty field keeps what the part has.
Cells assignments(const QList<QPair<const char*, QString>>& values)
{
    Cells out;
    for (const auto& [column, value] : values) {
        if (!value.isEmpty())
            out.append({QLatin1String(column), value});
    }
    return out;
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
    const bool done = runTransfer(results_.rows().at(selectedRow_));
    transferRunning_ = false;
    if (done)
        transferFlag_ = true;
    return done;
}

bool PartSearch::runTransfer(const ResultRow& row)
{
    // One connection for the whole transfer, opened before anything is fetched, so a database
    // that cannot take the rows (read-only, locked) costs no download.
    Database::Scope scope(QStringLiteral("Transfer"));
    if (!scope.isOpen()) {
        warn(translate("The changes could not be saved."));
        return false;
    }
    if (!partExists(currentPartNumber_))
        return false;
    std::optional<Offer> terms;
    if (!offerTermsOf(row, terms))
        return false;
    const QString target = renamePart ? row[ColPartNumber] : currentPartNumber_;
    StagedFile picture;
    if (imageAddress_.size() > 4
        && !picture.plan(appData().picturesFolder(), pictureFileName(target, imageAddress_), imageAddress_))
        return false;
    StagedFile sheet;
    if (transferPdf && !row[ColDataSheet].isEmpty()
        && !sheet.plan(appData().documentsFolder(), dataSheetFileName(row[ColDataSheet]), row[ColDataSheet]))
        return false;

    if (renamePart) {
        const RenameOutcome renamed = renamePartNumber(currentPartNumber_, target, partSearchCaption());
        if (renamed != RenameOutcome::Renamed && renamed != RenameOutcome::Unchanged) {
            scope.rollback();
            return false;
        }
    }
    const QString cost = costInOwnCurrency(row[ColCost], terms);
    const auto write = [&] { return writeTransfer(row, target, cost, picture.name, sheet.name, terms); };
    if (!writeAndFetch(write, picture, sheet) || !picture.place() || !sheet.place()) {
        scope.rollback();
        return false;
    }
    if (!scope.commit())
        return false;
    currentPartNumber_ = target;
    return true;
}

bool PartSearch::offerTermsOf(const ResultRow& row, std::optional<Offer>& terms)
{
    terms = findOfferTerms(answerTerms_, row[ColVendor], row[ColSku]);
    if (terms && !terms->fault.isEmpty()) {
        warn(formatText(translate("The price breaks of %s at %s make no sense (%s); nothing was transferred."),
                        {row[ColSku], row[ColVendor], terms->fault}));
        return false;
    }
    if (terms && terms->breaks.isEmpty())
        terms.reset();  // an offer without prices says nothing worth keeping
    return true;
}

bool PartSearch::writeTransfer(const ResultRow& row, const QString& partNumber, const QString& cost,
                               const QString& pictureName, const QString& documentName,
                               const std::optional<Offer>& terms)
{
    const Cells line = assignments({{"Description", row[ColDescription]},
                                          {"Part Cost", cost},
                                          {"Picture", pictureName}});
    if (!line.isEmpty() && !updateByKey(QStringLiteral("BOM"), kPartNumber, partNumber, line))
        return false;
    const QueryRows attached = findPart(partNumber, {QStringLiteral("Document")});
    if (!attached.ok)
        return false;
    const Cells record = assignments({{"Description", row[ColDescription]},
                                            {"Part Cost", cost},
                                            {"Make/Buy", QStringLiteral("Buy")},
                                            {"Vendor Part #", row[ColSku]},
                                            {"Vendor", row[ColVendor]},
                                            {"Manufacturer", row[ColManufacturer]},
                                            {"Picture", pictureName},
                                            {"Document", withDataSheet(attached.value(0, 0), documentName)}});
    if (!updatePart(partNumber, record))
        return false;
    if (!db().exec(QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where ") + keyMatches(kPartNumber), {partNumber}))
        return false;

    // One level up: the assembly of the grid row the search came from.
    const QueryRows source = rowById(QStringLiteral("BOM"), sourceRowId_, {QStringLiteral("Assembly")});
    if (!source.ok)
        return false;
    const QString assembly = source.value(0, 0);
    if (!assembly.isEmpty()
        && !db().exec(QStringLiteral("Update BOM set [Part Cost] = (Select sum([Extended]) from BOM where ")
                          + keyMatches(QStringLiteral("Assembly")) + QStringLiteral(") where ") + keyMatches(kPartNumber),
                      {assembly, assembly}))
        return false;
    if (!addVendorIfNew(row[ColManufacturer]) || !addVendorIfNew(row[ColVendor]))
        return false;
    if (!terms)
        return true;
    // The offer belongs to the part as the catalogue writes it (a part only on bills keeps the number given).
    const QueryRows stored = findPart(partNumber, {kPartNumber});
    if (!stored.ok)
        return false;
    Offer offer = *terms;
    offer.part = stored.isEmpty() ? partNumber : stored.value(0, 0);
    return putOffer(offer);
}

} // namespace kestrum
