/*
 * Runs a part search at one of two distributors and keeps the result list, the selected row and
 * its preview picture in step. A search chooses the service and key, builds the address and hands
 * it to fillResults, which empties the old state, fetches the answer and reads it twice: into the
 * rows shown, and into the offer terms a transfer looks up later. It then selects the first row,
 * which fetches that row's picture into a temporary folder. The selection is a row number plus
 * copies of some cells, so sorting must go through sortColumn to keep the number right.
 */
#include "partsearch/partsearch.h"

#include "data/settings.h"
#include "partsearch/fetch.h"
#include "partsearch/filenames.h"
#include "partsearch/offerterms.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace kestrum {

// Defined here because the header only declares QTemporaryDir, and the unique_ptr member needs the
// full type to destroy it.
PartSearch::PartSearch() = default;
PartSearch::~PartSearch() = default;

void PartSearch::handOver(const QString& partNumber, qint64 sourceRowId)
{
    searchBox = partNumber;
    currentPartNumber_ = partNumber;
    sourceRowId_ = sourceRowId;
}

void PartSearch::setService(SearchService service)
{
    service_ = service;
    serviceFixed_ = true;
    // The key held may belong to the other service; the next search reads the matching one.
    apiKey_.clear();
}

QString PartSearch::store() const
{
    const QStringList& stores = element14Stores();
    // An index outside the list is pulled to its nearest end: with eight stores, -1 gives entry 0
    // and 12 gives entry 7.
    return stores.at(qBound(0, storeIndex, int(stores.size()) - 1));
}

void PartSearch::readServiceSetting()
{
    if (serviceFixed_)
        return;
    const QString chosen = getGlobalParam(QStringLiteral("SearchService"), QStringLiteral("Newark"));
    // Only the exact text "Newark" chooses element14; any other value, an empty one included,
    // chooses Octopart.
    service_ = chosen == QLatin1String("Newark") ? SearchService::Element14 : SearchService::Octopart;
}

bool PartSearch::chooseServiceAndKey()
{
    // Read at every search, so a service or key changed in Setup applies at once.
    readServiceSetting();
    apiKey_ = getGlobalParam(service_ == SearchService::Element14 ? QStringLiteral("NewarkAPIKey")
                                                                  : QStringLiteral("OctapartAPIKey"));
    return !apiKey_.isEmpty();
}

bool PartSearch::searchParts()
{
    chooseServiceAndKey();
    return service_ == SearchService::Element14 ? queryElement14() : queryOctopart();
}

bool PartSearch::queryElement14()
{
    return fillResults(element14Address(searchTerm(searchBox), store(), apiKey_), true);
}

bool PartSearch::queryOctopart() { return fillResults(octopartAddress(searchTerm(searchBox), apiKey_), false); }

bool PartSearch::fillResults(const QUrl& address, bool element14)
{
    // A new search forgets the previous one entirely, its picture included, so nothing of
    // another part can be transferred by mistake.
    results_.clear();
    answerTerms_.clear();
    selectedRow_ = -1;
    selectedPartNumber_.clear();
    selectedVendor_.clear();
    selectedDataSheet_.clear();
    imageAddress_.clear();
    picturePath_.clear();

    const std::optional<QString> answer = fetchText(address);
    if (!answer)
        return false;
    auto rows = element14 ? readElement14Answer(*answer) : readOctopartAnswer(*answer);
    if (!rows) {
        messageBoxUntranslated(translate("The answer of the distributor could not be read"), partSearchCaption(),
                               MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Terms that cannot be read become an empty list, so the rows still show and a transfer finds
    // no terms for them.
    answerTerms_ = (element14 ? readElement14Terms(*answer, store()) : readOctopartTerms(*answer)).value_or(QList<Offer>());
    results_.setRows(std::move(*rows));
    if (results_.rowCount() > 0) {
        selectedRow_ = -1;
        selectRow(0);
    }
    return true;
}

void PartSearch::selectRow(int row)
{
    if (row < 0 || row >= results_.rowCount())
        return;
    selectedRow_ = row;
    selectedPartNumber_ = results_.cell(row, ColPartNumber);
    selectedVendor_ = results_.cell(row, ColVendor);
    selectedDataSheet_ = results_.cell(row, ColDataSheet);
    // A row without a picture must not keep the previous row's, or a transfer would copy it.
    showPicture(results_.cell(row, ColImage));
}

void PartSearch::sortColumn(int column)
{
    const bool selected = selectedRow_ >= 0 && selectedRow_ < results_.rowCount();
    // A copy, because the sort rearranges the rows in place; its position is looked up again
    // afterwards. If row 0 moves to position 3, selectedRow_ becomes 3 and the picture is not
    // fetched again.
    const ResultRow row = selected ? results_.rows().at(selectedRow_) : ResultRow();
    results_.sortColumn(column);
    if (selected)
        selectedRow_ = int(results_.rows().indexOf(row));
}

QString PartSearch::previewFolder()
{
    if (!previewDir_)
        previewDir_ = std::make_unique<QTemporaryDir>();
    return previewDir_->isValid() ? previewDir_->path() : QString();
}

void PartSearch::showPicture(const QString& name)
{
    picturePath_.clear();
    imageAddress_.clear();
    if (name.isEmpty())
        return;
    QString address = name;
    if (service_ == SearchService::Element14) {
        const QString base = element14PictureBase(store());
        if (base.isEmpty())
            return;
        address = base + name;
    }
    // Set before the download, so a transfer can still fetch the picture when the preview fails.
    imageAddress_ = address;
    const QString folder = previewFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + QLatin1Char('/') + pictureFileName(QStringLiteral("preview"), address);
    if (downloadFile(QUrl(address), path))
        picturePath_ = path;
}

bool PartSearch::takeTransferFlag()
{
    const bool was = transferFlag_;
    transferFlag_ = false;
    return was;
}

} // namespace kestrum
