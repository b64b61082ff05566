/*
 * Derives local file names from part numbers and addresses, and decides which names are
 * acceptable. The two builders only shape a name: pictureFileName replaces forbidden characters,
 * dataSheetFileName just cuts the address. Refusal, signalled by an empty string, happens in
 * safeFileName alone.
 */
#include "partsearch/filenames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace kestrum {

namespace {
bool isForbiddenChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"|?*/\\").contains(c);
}

bool isReservedDevice(const QString& name)
{
    // Windows also reserves the ports written with a superscript digit.
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\u00b9\u00b2\u00b3]|LPT[0-9\u00b9\u00b2\u00b3])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Windows reserves a device name whatever extension follows, so only the part before the first
    // dot counts: "con.txt" is tested as "con".
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return reserved.match(stem).hasMatch();
}

bool isImageExtension(const QString& ext)
{
    static const QStringList known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("tif"),
                                   QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("svg"),
                                   QStringLiteral("ico")};
    return known.contains(ext.toLower());
}
} // namespace

QString safeFileName(const QString& name)
{
    QString base = name;
    const qsizetype cut = qMax(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        base = base.mid(cut + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    // Windows drops trailing dots and blanks, so such a name would end up as a different file from
    // the one checked here.
    if (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' ')) || isReservedDevice(base))
        return QString();
    if (std::any_of(base.cbegin(), base.cend(), isForbiddenChar))
        return QString();
    // The prefix test also refuses names that continue the database's name with a hyphen, such as
    // "bom.db-journal".
    if (base.compare(QLatin1String("BOM.db"), Qt::CaseInsensitive) == 0
        || base.startsWith(QLatin1String("BOM.db-"), Qt::CaseInsensitive))
        return QString();
    return base;
}

QString pictureFileName(const QString& partNumber, const QString& pictureAddress)
{
    // For "x.png?w=5" the last three characters are "w=5", so the suffix of the path decides and
    // gives "png". The case is kept: "x.JPG" gives "JPG".
    QString ext = pictureAddress.right(3);
    if (!isImageExtension(ext)) {
        const QString suffix = QFileInfo(QUrl(pictureAddress).path()).suffix();
        ext = isImageExtension(suffix) ? suffix : QStringLiteral("jpg");
    }
    QString name = partNumber + QLatin1Char('.') + ext;
    // Part numbers may contain separators: "A/B" with a jpg picture becomes "AXB.jpg" and stays
    // one path component.
    for (QChar& c : name) {
        if (isForbiddenChar(c))
            c = QLatin1Char('X');
    }
    return name;
}

QString dataSheetFileName(const QString& address)
{
    // A query or fragment is not part of the file's name.
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    const QString path = end < 0 ? address : address.left(end);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace kestrum
