/*
 * Looks a part up at a distributor and, for transfer, copies one result row into the part. Both
 * commands set up a PartSearch from the options, hand it the part number, and call searchParts
 * before they touch the results. Nothing is kept from one command to the next: transfer runs the
 * search again, and RESULTROW counts in the rows of that new search.
 */
#include "cli/cli.h"

#include "data/records.h"
#include "partsearch/partsearch.h"

#include <cstdio>

namespace kestrum::cli {
namespace {

// Reads --service and --store into the search; false (with args.error set) on a bad value.
bool readSearchOptions(Args& args, PartSearch& search)
{
    // An absent --service leaves the search with the service it was constructed with. "newark" and
    // "element14" select the same one.
    const QString service = args.option(QStringLiteral("service")).toLower();
    if (service == QLatin1String("newark") || service == QLatin1String("element14"))
        search.setService(SearchService::Element14);
    else if (service == QLatin1String("octopart"))
        search.setService(SearchService::Octopart);
    else if (!service.isEmpty()) {
        args.error = QStringLiteral("--service must be newark or octopart");
        return false;
    }
    const QString store = args.option(QStringLiteral("store"));
    if (!store.isEmpty()) {
        bool isNumber = false;
        const int position = store.toInt(&isNumber);
        // A number counts from 1 and a name is looked up, both giving an index from 0: "3" gives
        // 2. "0" and an unknown name both give -1, which the range test refuses.
        const int index = isNumber ? position - 1 : int(element14Stores().indexOf(store.toLower()));
        if (index < 0 || index >= element14Stores().size()) {
            // The 8 is fixed text, while the test above uses the size of the list; a change to the
            // stores needs a change here too.
            args.error = QStringLiteral("--store must be 1 to 8 or one of: ") + element14Stores().join(QLatin1Char(' '));
            return false;
        }
        search.storeIndex = index;
    }
    return true;
}

// The id of the part's first bill line: the grid row the part is handed over from.
qint64 sourceRowFor(const QString& partNumber)
{
    // A negative id from idByKey is raised to 0, the value runSearch passes when there is no
    // source row.
    return qMax<qint64>(0, idByKey(QStringLiteral("BOM"), QStringLiteral("Part #"), partNumber));
}

int runSearch(Context& ctx, Args& args)
{
    PartSearch search;
    QStringList pos;
    if (!readSearchOptions(args, search) || !args.positional(pos, 1, 1))
        return usageError(args.error);
    openDataStore(ctx);
    search.handOver(pos[0], 0);
    if (!search.searchParts())
        return 1;
    out(resultColumnTitles().join(QLatin1Char('\t')));
    // The row is a copy, so blanking characters in its cells leaves the search's own results as
    // they were.
    for (ResultRow row : search.results().rows()) {
        // One line per row, whatever the answer's texts hold.
        for (QString& cell : row) {
            for (QChar& c : cell) {
                if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                    c = QLatin1Char(' ');
            }
        }
        out(row.join(QLatin1Char('\t')));
    }
    return 0;
}

int runTransfer(Context& ctx, Args& args)
{
    PartSearch search;
    search.renamePart = args.flag(QStringLiteral("rename"));
    search.transferPdf = args.flag(QStringLiteral("pdf"));
    QStringList pos;
    if (!readSearchOptions(args, search) || !args.positional(pos, 2, 2))
        return usageError(args.error);
    bool isNumber = false;
    // RESULTROW counts from 1, hence row - 1 wherever the results are indexed below: 1 selects
    // index 0. The lower bound is checked at once, the upper one only after the search, when the
    // number of rows is known.
    const int row = pos[1].toInt(&isNumber);
    if (!isNumber || row < 1)
        return usageError(QStringLiteral("RESULTROW must be a number from 1"));
    openDataStore(ctx);
    search.handOver(pos[0], sourceRowFor(pos[0]));
    if (!search.searchParts())
        return 1;
    if (row > search.results().rowCount()) {
        std::fprintf(stderr, "kestrum: the search found %d result rows\n", search.results().rowCount());
        return 1;
    }
    search.selectRow(row - 1);
    if (!search.transferResult())
        return 1;
    // The part number is asked of the search after the transfer instead of being repeated from the
    // argument. All four texts go into one arg call, so a "%1" inside a description is not taken
    // for a placeholder.
    out(QStringLiteral("%1 <- %2 %3 %4").arg(search.currentPartNumber(), search.results().cell(row - 1, ColVendor),
                                             search.results().cell(row - 1, ColSku),
                                             search.results().cell(row - 1, ColDescription)));
    return 0;
}

const Register regSearch({QStringLiteral("search"),
                          QStringLiteral("search PARTNO [--service newark|octopart] [--store STORE]\n"
                                         "                       look PARTNO up at the distributor; one tab-separated "
                                         "line per result row"),
                          runSearch});
const Register regTransfer(
    {QStringLiteral("transfer"),
     QStringLiteral("transfer PARTNO RESULTROW [--rename] [--pdf] [--service newark|octopart] [--store STORE]\n"
                    "                       search PARTNO, select result row RESULTROW (from 1) and transfer it "
                    "into the part"),
     runTransfer});

} // namespace
} // namespace kestrum::cli
