// BOM files written by CAD tools, read as the Import dialog reads them: lines, header, columns
// and cells, for every file type. First byte: the file type (or detection); second: the
// header row; the rest: the file.
#include "support/fuzzsupport.h"

#include "exchange/bomfile.h"
#include "exchange/importpreview.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int type = data[0] % (kImportFileTypeCount + 1) - 1;  // -1: detected from the header
    const int headerRow = data[1] % 8;
    const QString path = fuzz::scratchFile(QStringLiteral("input.txt"), data + 2, size - 2);

    ImportFile file;
    fuzz::require(file.open(path), "file opens");
    const QStringList lines = file.lines();
    fuzz::require(!lines.isEmpty(), "a file has at least one line");
    QStringList fields;
    for (const QString& line : lines.mid(0, 64)) {
        for (int t = 0; t < kImportFileTypeCount; ++t) {
            const int n = splitImportLine(line, importDelimiter(t), fields, kMaxImportColumns);
            fuzz::require(n >= 0 && n <= kMaxImportColumns && fields.size() >= n, "fields within the limit");
        }
        const int detected = detectDelimiter(line);
        fuzz::require(detected >= 0 && detected < kImportFileTypeCount, "a detected type exists");
    }

    ImportPreview preview;
    preview.chooseFile(path, type);
    preview.selectHeader(headerRow);
    fuzz::require(preview.columnCount >= 0 && preview.columnCount <= kMaxImportColumns, "columns within the limit");
    fuzz::require(preview.rowCount >= 0 && preview.rowCount < preview.rawLineCount() + 1, "rows come from lines");
    for (int r = 0; r < preview.rowCount && r < 64; ++r)
        fuzz::require(preview.row(r).size() == preview.columnCount, "every row has every column");
    for (int c = 0; c < preview.columnCount; ++c)
        fuzz::require(!preview.mapping.value(c).isNull(), "every column has a mapping");
    return 0;
}
