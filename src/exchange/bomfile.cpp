#include "exchange/bomfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kestrum {

const QStringList& importFileTypeNames()
{
    static const QStringList names = {QStringLiteral("Comma (CSV)"), QStringLiteral("Semi-colon"),
                                      QStringLiteral("Space (Eagle)"), QStringLiteral("Vertical Bar"),
                                      QStringLiteral("Tab")};
    return names;
}

QString importDelimiter(int fileType)
{
    static const QString delimiters[kImportFileTypeCount] = {
        QStringLiteral(","), QStringLiteral(";"), QStringLiteral(" "), QStringLiteral("|"), QStringLiteral("\t")};
    return fileType >= 0 && fileType < kImportFileTypeCount ? delimiters[fileType] : QString();
}

int fileTypeForExtension(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("csv"))
        return FileComma;
    if (ext == QLatin1String("bom"))
        return FileSpace;
    return -1;
}

bool ImportFile::open(const QString& path)
{
    text_.clear();
    pos_ = 0;
    open_ = false;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    setBytes(file.readAll());
    return true;
}

void ImportFile::setBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    text_ = utf8.hasError() ? QString::fromLatin1(bytes) : text;
    pos_ = 0;
    open_ = true;
}

QString ImportFile::readImportLine(bool& atEnd)
{
    atEnd = false;
    const qsizetype n = text_.size();
    qsizetype end = pos_;
    while (end < n && text_.at(end) != QLatin1Char('\r') && text_.at(end) != QLatin1Char('\n'))
        ++end;
    const QString line = text_.mid(pos_, end - pos_);
    if (end >= n) {
        atEnd = true;
        pos_ = n;
        return line;
    }
    pos_ = end + 1;
    if (text_.at(end) == QLatin1Char('\r') && pos_ < n && text_.at(pos_) == QLatin1Char('\n'))
        ++pos_;
    return line;
}

QStringList ImportFile::lines()
{
    rewind();
    QStringList out;
    bool atEnd = false;
    while (!atEnd)
        out << readImportLine(atEnd);
    return out;
}

int splitImportLine(const QString& line, const QString& delimiter, QStringList& fields, int maximum)
{
    for (QString& f : fields)
        f.clear();
    auto field = [&fields](int f) -> QString& {
        while (fields.size() <= f)
            fields.append(QString());
        return fields[f];
    };
    const bool single = delimiter.size() == 1;
    const QChar delim = single ? delimiter.at(0) : QChar();
    const bool space = single && delim == QLatin1Char(' ');
    const qsizetype n = line.size();
    int f = 0;
    field(0);
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (single && c == delim) {
            ++f;
            if (f >= maximum)
                return f;
            field(f);
            if (space)
                while (i < n && line.at(i) == QLatin1Char(' '))
                    ++i;
            else
                ++i;
        } else if (c == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = close < 0 ? n : close;
            field(f) += QStringView(line).mid(i + 1, stop - i - 1);
            i = close < 0 ? n : close + 1;
        } else {
            // Plain text up to the next delimiter or quote, in one piece.
            qsizetype j = i + 1;
            while (j < n && line.at(j) != QLatin1Char('"') && !(single && line.at(j) == delim))
                ++j;
            field(f) += QStringView(line).mid(i, j - i);
            i = j;
        }
    }
    return f + 1;
}

void splitByPositions(const QString& line, const QList<int>& positions, QStringList& fields, int count)
{
    for (QString& f : fields)
        f.clear();
    while (fields.size() < count)
        fields.append(QString());
    const qsizetype len = line.size();
    const int columns = qMin<int>(count, int(positions.size()));
    for (int k = 0; k < columns; ++k) {
        const qsizetype start = k == 0 ? qMax(positions[0], 0) : positions[k];
        if (start < 0 || start >= len)
            continue;  // a column whose header was not found, or one that starts past the line
        // The column runs to the next column that was found, the last one to the end of the line.
        qsizetype end = len;
        for (int next = k + 1; next < columns; ++next)
            if (positions[next] >= 0) {
                end = positions[next];
                break;
            }
        end = qMin(end, len);  // a short line still gives the text it has
        if (end > start)
            fields[k] = line.mid(start, end - start);
    }
}

int detectDelimiter(const QString& headerLine)
{
    int best = FileComma;
    qsizetype bestCount = 0;
    for (int t = 0; t < kImportFileTypeCount; ++t) {
        const qsizetype n = headerLine.count(importDelimiter(t).at(0));
        if (n > bestCount) {
            best = t;
            bestCount = n;
        }
    }
    return best;
}

} // namespace kestrum
