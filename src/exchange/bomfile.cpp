#include "exchange/bomfile.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kestrum {

namespace {
// True when the bytes are well-formed UTF-8 (checked without building a copy of the text).
bool isUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned int cp = 0;
        if ((c & 0xE0) == 0xC0) {
            follow = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static const unsigned int least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[follow] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

// Every byte as the character of that code, written as UTF-8 directly: by way of a QString a
// large file would be held three times over.
QByteArray latin1ToUtf8(const QByteArray& bytes)
{
    qsizetype high = 0;
    for (const char c : bytes)
        high += uchar(c) >= 0x80 ? 1 : 0;
    QByteArray out;
    out.reserve(bytes.size() + high);
    for (const char c : bytes) {
        const auto u = uchar(c);
        if (u < 0x80) {
            out.append(c);
        } else {
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// The position after the line end at i (CR LF, LF or CR); i itself when there is none.
qsizetype skipLineEnd(const QByteArray& d, qsizetype i)
{
    if (i < d.size() && d[i] == '\r')
        return i + 1 < d.size() && d[i + 1] == '\n' ? i + 2 : i + 1;
    if (i < d.size() && d[i] == '\n')
        return i + 1;
    return i;
}

// Line breaks a quoted cell may hold: a quote still open after so many lines is taken for one
// that never closes (and each line of a file full of such quotes is not read to the end).
constexpr int kMaxBreaksInCell = 200;

// The end of the record starting at start: where its line end begins. A quote that opens a
// cell holds line breaks until it closes; one that never closes holds none.
qsizetype recordEnd(const QByteArray& d, qsizetype start, char delim, bool quoting)
{
    const qsizetype n = d.size();
    bool inQuote = false;
    bool cellStart = true;
    qsizetype firstBreakInQuote = -1;
    int breaks = 0;
    for (qsizetype i = start; i < n; ++i) {
        const char c = d[i];
        if (inQuote) {
            if (c == '"') {
                if (i + 1 < n && d[i + 1] == '"')
                    ++i;
                else
                    inQuote = false;
            } else if (c == '\n' || (c == '\r' && !(i + 1 < n && d[i + 1] == '\n'))) {
                if (firstBreakInQuote < 0)
                    firstBreakInQuote = d[i] == '\n' && i > start && d[i - 1] == '\r' ? i - 1 : i;
                if (++breaks > kMaxBreaksInCell)
                    return firstBreakInQuote;
            }
            continue;
        }
        if (c == '\r' || c == '\n')
            return i;
        if (c == delim) {
            cellStart = true;
        } else if (c == '"' && cellStart && quoting) {
            inQuote = true;
            cellStart = false;
        } else if (c != ' ') {
            cellStart = false;
        }
    }
    return inQuote && firstBreakInQuote >= 0 ? firstBreakInQuote : n;
}
} // namespace

const QStringList& importFileTypeNames()
{
    static const QStringList names = {QStringLiteral("Comma (CSV)"), QStringLiteral("Semi-colon"),
                                      QStringLiteral("Space (Eagle)"), QStringLiteral("Vertical Bar"),
                                      QStringLiteral("Tab"), QStringLiteral("Colon")};
    return names;
}

QString importDelimiter(int fileType)
{
    static const QString delimiters[kImportFileTypeCount] = {
        QStringLiteral(","), QStringLiteral(";"), QStringLiteral(" "), QStringLiteral("|"), QStringLiteral("\t"),
        QStringLiteral(":")};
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

namespace {
// Binary files (pictures, archives, programs) are full of control bytes; a text export may
// carry a stray one in a cell, which must not cost the user the whole file.
bool looksBinary(const QByteArray& data)
{
    const qsizetype n = std::min<qsizetype>(data.size(), 64 * 1024);
    qsizetype controls = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = uchar(data[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
            ++controls;
    }
    return n > 0 && controls * 20 > n;
}
} // namespace

bool ImportFile::open(const QString& path)
{
    data_.clear();
    pos_ = 0;
    open_ = false;
    binary_ = false;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    setBytes(file.readAll());
    return true;
}

void ImportFile::setBytes(QByteArray bytes)
{
    pos_ = 0;
    data_ = std::move(bytes);
    if (data_.startsWith("\xFF\xFE") || data_.startsWith("\xFE\xFF")) {
        // UTF-16 with its byte-order mark, as some CAD tools write their exports.
        QStringDecoder utf16(data_.at(0) == '\xFF' ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = utf16.decode(QByteArrayView(data_).sliced(2));
        data_.clear();  // the bytes go before their UTF-8 copy is made
        data_ = text.toUtf8();
    } else if (data_.startsWith("\xEF\xBB\xBF")) {
        data_.remove(0, 3);
        if (!isUtf8(data_))
            data_ = latin1ToUtf8(data_);
    } else if (!isUtf8(data_)) {
        data_ = latin1ToUtf8(data_);
    }
    binary_ = looksBinary(data_);
    open_ = true;
}

bool ImportFile::isEmpty() const
{
    for (const char c : data_)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

QString ImportFile::readImportLine(bool& atEnd)
{
    atEnd = false;
    const qsizetype n = data_.size();
    qsizetype end = pos_;
    while (end < n && data_[end] != '\r' && data_[end] != '\n')
        ++end;
    const QString line = QString::fromUtf8(data_.constData() + pos_, end - pos_);
    if (end >= n) {
        atEnd = true;
        pos_ = n;
        return line;
    }
    pos_ = skipLineEnd(data_, end);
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

QList<qsizetype> ImportFile::recordStarts(int fileType, int limit) const
{
    QList<qsizetype> starts;
    const QString delimiter = importDelimiter(fileType);
    const char delim = delimiter.size() == 1 ? char(delimiter.at(0).unicode()) : '\0';
    const bool quoting = fileType != FileSpace;
    qsizetype pos = 0;
    const qsizetype n = data_.size();
    while (limit < 0 || starts.size() < limit) {
        starts << pos;
        const qsizetype end = recordEnd(data_, pos, delim, quoting);
        if (end >= n)
            break;  // the end of the file ended this record
        pos = skipLineEnd(data_, end);
    }
    return starts;
}

QString ImportFile::recordText(qsizetype start, qsizetype next) const
{
    start = qBound<qsizetype>(0, start, data_.size());
    qsizetype end = next < 0 ? data_.size() : qBound<qsizetype>(start, next, data_.size());
    if (end > start && data_[end - 1] == '\n')
        --end;
    if (end > start && data_[end - 1] == '\r')
        --end;
    return QString::fromUtf8(data_.constData() + start, end - start);
}

int splitImportLine(const QString& line, const QString& delimiter, QStringList& fields, int maximum, bool collapseRuns)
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
    const bool runs = single && (collapseRuns || delim == QLatin1Char(' '));
    const qsizetype n = line.size();
    int f = 0;
    field(0);
    qsizetype i = 0;
    bool cellStart = true;
    while (i < n) {
        const QChar c = line.at(i);
        if (single && c == delim) {
            ++f;
            if (f >= maximum)
                return f;
            field(f);
            if (runs)
                while (i < n && line.at(i) == delim)
                    ++i;
            else
                ++i;
            cellStart = true;
            continue;
        }
        if (cellStart) {
            cellStart = false;
            // A quote after nothing but spaces opens a quoted cell; the spaces go.
            qsizetype j = i;
            while (j < n && line.at(j) == QLatin1Char(' ') && !(single && line.at(j) == delim))
                ++j;
            if (j < n && line.at(j) == QLatin1Char('"')) {
                QString& out = field(f);
                for (i = j + 1; i < n; ++i) {
                    if (line.at(i) != QLatin1Char('"')) {
                        out += line.at(i);
                    } else if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        out += QLatin1Char('"');
                        ++i;
                    } else {
                        ++i;  // past the closing quote
                        break;
                    }
                }
                continue;
            }
        }
        // Plain text up to the next delimiter, in one piece.
        qsizetype j = i + 1;
        while (j < n && !(single && line.at(j) == delim))
            ++j;
        field(f) += QStringView(line).mid(i, j - i);
        i = j;
    }
    return f + 1;
}

bool alignsWithTabRuns(const QStringList& records)
{
    const QString tab = QStringLiteral("\t");
    QStringList fields;
    int header = -1;       // the header line's cells, runs collapsed
    int firstSingle = -1;  // its cells, every tab a separator
    bool singleAlike = true;
    bool anyRun = false;
    int rows = 0, fitting = 0;
    for (const QString& record : records) {
        // Tabs and blanks after the last cell only fill the line.
        qsizetype end = record.size();
        while (end > 0 && (record.at(end - 1) == QLatin1Char('\t') || record.at(end - 1) == QLatin1Char(' ')))
            --end;
        const QString text = record.left(end);
        if (!text.contains(QLatin1Char('\t')))
            continue;  // blank, rule and heading lines say nothing about the columns
        const int single = splitImportLine(text, tab, fields, kMaxImportColumns);
        const int collapsed = splitImportLine(text, tab, fields, kMaxImportColumns, true);
        anyRun = anyRun || collapsed != single;
        if (header < 0) {
            header = collapsed;
            firstSingle = single;
            continue;
        }
        singleAlike = singleAlike && single == firstSingle;
        ++rows;
        fitting += collapsed == header ? 1 : 0;
    }
    // A stray line (a note under the table) may break the pattern; a table that leaves cells
    // empty breaks it in many rows.
    return header >= 2 && anyRun && !singleAlike && rows >= 2 && fitting * 10 >= rows * 9;
}

QStringList splitAlignedHeader(const QString& line, int maximum)
{
    const QString text = line.trimmed();
    const bool wide = text.contains(QLatin1String("  "));
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && out.size() < maximum) {
        qsizetype j = i;
        while (j < n && !(text.at(j) == QLatin1Char(' ') && (!wide || (j + 1 < n && text.at(j + 1) == QLatin1Char(' ')))))
            ++j;
        out << text.mid(i, j - i);
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        i = j;
    }
    return out;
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
