// File names taken from answers and part numbers: they never leave their target folder.
// The input as UTF-8: part number and address separated by the first NUL byte.
#include "support/fuzzsupport.h"

#include "partsearch/filenames.h"

using namespace kestrum;

namespace {
void requireInsideFolder(const QString& name, const char* what)
{
    fuzz::require(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), what);
    fuzz::require(name != QLatin1String(".") && name != QLatin1String(".."), what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    const QString text = fuzz::utf8(data, size);
    const qsizetype cut = text.indexOf(QChar(u'\0'));
    const QString partNumber = cut < 0 ? text : text.left(cut);
    const QString address = cut < 0 ? QString() : text.mid(cut + 1);
    requireInsideFolder(safeFileName(text), "a safe name names a file in the folder");
    requireInsideFolder(safeFileName(pictureFileName(partNumber, address)), "a picture name stays in the folder");
    requireInsideFolder(safeFileName(dataSheetFileName(address)), "a data sheet name stays in the folder");
    return 0;
}
