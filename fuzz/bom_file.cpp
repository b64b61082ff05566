// BOM files written by CAD tools, read as the Import dialog reads them and imported into a
// scratch database: lines, header, columns and cells for every file type, then the whole
// import (merged columns, mapped columns, parts, vendors, bill lines). First byte: the file
// type (or detection); second: the header row; third: the column mapping; the rest: the file,
// kept in memory.
#include "support/fuzzsupport.h"

#include "bom/assemblytree.h"
#include "data/database.h"
#include "data/records.h"
#include "exchange/bomfile.h"
#include "exchange/bomimport.h"
#include "exchange/columninference.h"
#include "exchange/importpreview.h"

#include <algorithm>

using namespace kestrum;

namespace {

void checkReading(const QByteArray& bytes)
{
    ImportFile file;
    file.setBytes(bytes);
    const QStringList lines = file.lines();
    fuzz::require(!lines.isEmpty(), "a file has at least one line");
    QStringList fields;
    for (const QString& line : lines.mid(0, 64)) {
        for (int t = 0; t < kImportFileTypeCount; ++t)
            for (const bool runs : {false, true}) {
                const int n = splitImportLine(line, importDelimiter(t), fields, kMaxImportColumns, runs);
                fuzz::require(n >= 0 && n <= kMaxImportColumns && fields.size() >= n, "fields within the limit");
            }
        const int detected = detectDelimiter(line);
        fuzz::require(detected >= 0 && detected < kImportFileTypeCount, "a detected type exists");
        // Ranges expand within their bound: no cell names more places than its pieces allow.
        const QStringList designators = designatorList(line);
        fuzz::require(designators.size() <= (line.size() + 1) * kMaxDesignatorRange, "designator ranges stay bounded");
        for (const QString& d : designators)
            fuzz::require(!d.isEmpty(), "no empty designator");
    }
    // Runs of tabs align a table only when some line holds one.
    if (alignsWithTabRuns(lines.mid(0, 64)))
        fuzz::require(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QLatin1String("\t\t")); }),
                      "tab runs are found where there are some");
    // Columns told from the cells of a file without a header line stay within the file's columns.
    const InferredColumns inferred = inferColumns(file);
    fuzz::require(inferred.columnCount >= 0 && inferred.columnCount <= kMaxImportColumns, "inferred columns within the limit");
    for (int role : {inferred.designators, inferred.quantity, inferred.value, inferred.footprint, inferred.partNumber})
        fuzz::require(role >= -1 && role < qMax(1, inferred.columnCount), "an inferred column exists");
}

// A choice for every column: the one the header found, or one picked by the mapping byte; one
// column always carries the part number, which the import needs.
void mapColumns(ImportPreview& preview, uint8_t seed)
{
    if (preview.columnCount == 0)
        return;
    const QStringList& choices = preview.columnChoices;
    if (seed & 1)
        for (int c = 0; c < preview.columnCount; ++c)
            preview.setMapping(c, choices[(seed / 2 + 5 * c) % choices.size()]);
    preview.setMapping((seed / 2) % preview.columnCount, QStringLiteral("Part #"));
}

qint64 count(const QString& statement, const SqlValues& values = {})
{
    const QueryRows rows = db().select(statement, values);
    fuzz::require(rows.ok, "a count runs");
    return rows.value(0, 0).toLongLong();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    fuzz::openScratchDataStore();
    const int type = data[0] % (kImportFileTypeCount + 1) - 1;  // -1: detected from the header
    const int headerRow = data[1] % 8;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    checkReading(bytes);

    ImportPreview preview;
    preview.chooseData(bytes, type);
    // Odd header bytes read a file without a header line by its inferred columns.
    preview.selectHeader(preview.hasInferredColumns() && (data[1] & 8) ? -1 : headerRow);
    fuzz::require(preview.columnCount >= 0 && preview.columnCount <= kMaxImportColumns, "columns within the limit");
    fuzz::require(preview.rowCount >= 0 && preview.rowCount < preview.rawLineCount() + 1, "rows come from lines");
    for (int r = 0; r < preview.rowCount && r < 64; ++r)
        fuzz::require(preview.row(r).size() == preview.columnCount, "every row has every column");
    for (int c = 0; c < preview.columnCount; ++c)
        fuzz::require(!preview.mapping.value(c).isNull(), "every column has a mapping");

    mapColumns(preview, data[2]);
    // The import runs inside a transaction that is undone at the end: the next input starts
    // from the same empty store, and nothing is flushed to disk.
    Database::Scope undone;
    loadAssemblies(assemblyList());
    const Database::FailureWatch watch;
    const QString assembly = QStringLiteral("FUZZ-ASSEMBLY");
    const ImportOutcome outcome = runImport(preview, assembly);
    // Whatever the file holds, every statement of the import is well formed.
    fuzz::require(!watch.failed(), "no statement of the import fails");
    // A file that is not text (control characters throughout) is refused and changes nothing.
    const bool refused = !preview.fileProblem().isEmpty();
    fuzz::require(outcome.ran != refused, "the import runs unless the file is refused");
    if (refused) {
        fuzz::require(count(QStringLiteral("Select count(*) from PART")) == 0, "a refused file adds nothing");
    } else if (preview.columnCount > 0) {
        fuzz::require(count(QStringLiteral("Select count(*) from PART where ") + keyMatches(QStringLiteral("Part #")), {assembly}) == 1,
                      "the assembly record exists once");
        // A column mapped to Assembly may send lines to the bills its cells name (the store is
        // empty before each input), but never to no bill.
        fuzz::require(count(QStringLiteral("Select count(*) from BOM")) == outcome.linesAdded,
                      "one bill line per line added");
        fuzz::require(count(QStringLiteral("Select count(*) from BOM where trim([Assembly]) = ''")) == 0,
                      "every line is on a bill");
        fuzz::require(count(QStringLiteral("Select count(*) from BOM b where not exists "
                                           "(Select 1 from PART p where lower(p.[Part #]) = lower(b.[Part #]))")) == 0,
                      "every part on a bill has a part record");
    }
    undone.rollback();
    return 0;
}
