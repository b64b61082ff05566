#pragma once
// The logic of the Electronic Part Search window: the search, the result list with its selected
// row and picture preview, and the transfer of a result into the catalogue. The window shows
// this state; everything here runs without widgets.
#include "data/offers.h"
#include "partsearch/results.h"
#include "partsearch/services.h"

#include <QString>

#include <memory>

class QTemporaryDir;

namespace kestrum {

class PartSearch {
public:
    PartSearch();
    ~PartSearch();
    PartSearch(const PartSearch&) = delete;
    PartSearch& operator=(const PartSearch&) = delete;

    // The grid's selection: the search box takes the part number, which is also the part that
    // receives a transfer; sourceRowId is the id of the grid row it came from.
    void handOver(const QString& partNumber, qint64 sourceRowId);

    QString searchBox;
    int storeIndex = 0;        // into element14Stores()
    bool renamePart = false;   // "Rename Part"
    bool transferPdf = false;  // "Transfer PDF"

    // Fixes the service instead of the "SearchService" setting (the command-line tool's choice).
    void setService(SearchService service);
    SearchService service() const { return service_; }
    bool storeListVisible() const { return service_ == SearchService::Element14; }
    // Reads the "SearchService" setting until a search has fixed the service with its key, so
    // the window can show the store list the first search will use.
    void readServiceSetting();
    QString store() const;

    // The Search command. False when no answer could be read (the reason has been shown).
    bool searchParts();
    bool queryElement14();
    bool queryOctopart();

    // A click on a result row: remembers it and fetches its picture when it has one.
    void selectRow(int row);
    // A click on a column heading: sorts the list; the selected row stays selected where it moves.
    void sortColumn(int column);
    // Fetches the picture of a result into the preview; an empty name leaves the preview black.
    void showPicture(const QString& name);

    // The Transfer command: all of it or nothing. False when nothing was transferred (no row,
    // no such part, a refused rename, a statement or a download that failed).
    bool transferResult();

    ResultListModel& results() { return results_; }
    const ResultListModel& results() const { return results_; }
    int selectedRow() const { return selectedRow_; }
    QString selectedPartNumber() const { return selectedPartNumber_; }
    QString selectedVendor() const { return selectedVendor_; }
    QString selectedDataSheet() const { return selectedDataSheet_; }
    QString currentPartNumber() const { return currentPartNumber_; }
    // The address of the picture last fetched for the preview, which a transfer copies.
    QString imageAddress() const { return imageAddress_; }
    // The preview picture's file; empty while the frame is black.
    QString picturePath() const { return picturePath_; }
    bool transferRunning() const { return transferRunning_; }

    // Set by every transfer; the grid view takes it when it paints and rolls costs up.
    bool transferFlag() const { return transferFlag_; }
    bool takeTransferFlag();

private:
    bool chooseServiceAndKey();
    bool fillResults(const QUrl& address, bool element14);
    bool runTransfer(const ResultRow& row);
    // The selected row's offer terms as the last answer gives them (the part's offer from that
    // vendor); nothing when the answer has none. False (told) when they make no sense.
    bool offerTermsOf(const ResultRow& row, std::optional<Offer>& terms);
    bool writeTransfer(const ResultRow& row, const QString& partNumber, const QString& cost, const QString& pictureName,
                       const QString& documentName, const std::optional<Offer>& terms);
    QString previewFolder();

    SearchService service_ = SearchService::Element14;
    bool serviceFixed_ = false;
    QString apiKey_;
    ResultListModel results_;
    // The answer the results were read from, for the terms of the offer transferred.
    QList<Offer> answerTerms_;
    int selectedRow_ = -1;
    QString selectedPartNumber_;
    QString selectedVendor_;
    QString selectedDataSheet_;
    QString currentPartNumber_;
    qint64 sourceRowId_ = 0;
    QString imageAddress_;
    QString picturePath_;
    bool transferRunning_ = false;
    bool transferFlag_ = false;
    std::unique_ptr<QTemporaryDir> previewDir_;
};

} // namespace kestrum
