// File names taken from answers and part numbers: every promise of the file-name rules, checked
// against rules written out again here. The input as UTF-8: part number and address separated
// by the first NUL byte.
#include "support/fuzzsupport.h"

#include "partsearch/filenames.h"

#include <QDir>

using namespace kestrum;

namespace {

bool forbidden(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || QStringView(u"<>:\"|?*/\\").contains(c);
}

bool reservedDevice(const QString& name)
{
    QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (fixed.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && ((stem[3] >= QLatin1Char('0') && stem[3] <= QLatin1Char('9')) || QStringView(u"\u00b9\u00b2\u00b3").contains(stem[3]));
}

// What a name kept by safeFileName must be: a plain file directly inside its folder, and never
// the database or one of its journals.
void requireSafe(const QString& name, const char* what)
{
    fuzz::require(!name.isEmpty(), what);
    fuzz::require(name != QLatin1String(".") && name != QLatin1String(".."), what);
    fuzz::require(std::none_of(name.cbegin(), name.cend(), forbidden), what);
    fuzz::require(!name.endsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char(' ')), what);
    fuzz::require(!reservedDevice(name), what);
    fuzz::require(name.compare(QLatin1String("BOM.db"), Qt::CaseInsensitive) != 0
                      && !name.startsWith(QLatin1String("BOM.db-"), Qt::CaseInsensitive),
                  what);
    const QString folder = QStringLiteral("/data/Kestrum/Pictures");
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + name);
    fuzz::require(joined.startsWith(folder + QLatin1Char('/')) && joined.mid(folder.size() + 1) == name, what);
}

// safeFileName keeps the last component of a name or refuses it; it never invents a name.
void checkSafeFileName(const QString& input)
{
    const QString kept = safeFileName(input);
    if (kept.isEmpty())
        return;
    requireSafe(kept, "a kept name is a safe file name");
    fuzz::require(input.endsWith(kept), "the kept name is the end of the given one");
    const qsizetype before = input.size() - kept.size() - 1;
    fuzz::require(before < 0 || input[before] == QLatin1Char('/') || input[before] == QLatin1Char('\\'),
                  "the kept name is a whole component");
    fuzz::require(safeFileName(kept) == kept, "a kept name is kept again");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    const QString text = fuzz::utf8(data, size);
    const qsizetype cut = text.indexOf(QChar(u'\0'));
    const QString partNumber = cut < 0 ? text : text.left(cut);
    const QString address = cut < 0 ? QString() : text.mid(cut + 1);
    checkSafeFileName(text);
    checkSafeFileName(partNumber);
    checkSafeFileName(address);

    // The picture is named after the part number, every character a name cannot hold made "X",
    // with an image extension.
    const QString picture = pictureFileName(partNumber, address);
    fuzz::require(std::none_of(picture.cbegin(), picture.cend(), forbidden), "a picture name holds no forbidden character");
    fuzz::require(picture.size() > partNumber.size() && picture[partNumber.size()] == QLatin1Char('.'), "part number, dot, extension");
    for (qsizetype i = 0; i < partNumber.size(); ++i)
        fuzz::require(picture[i] == (forbidden(partNumber[i]) ? QLatin1Char('X') : partNumber[i]), "the part number is kept");
    static const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
                                    QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp"),
                                    QStringLiteral("svg"), QStringLiteral("ico")};
    fuzz::require(images.contains(picture.mid(partNumber.size() + 1).toLower()), "an image extension");
    checkSafeFileName(picture);

    // The data sheet is named after the address's last path component, without query or fragment.
    const QString sheet = dataSheetFileName(address);
    fuzz::require(!sheet.contains(QLatin1Char('/')) && !sheet.contains(QLatin1Char('?')) && !sheet.contains(QLatin1Char('#')),
                  "a data sheet name is one component without query");
    fuzz::require(address.contains(sheet), "the data sheet name comes from the address");
    checkSafeFileName(sheet);
    return 0;
}
