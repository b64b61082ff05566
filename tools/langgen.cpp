// Writes the eight language files (UTF-16LE with byte-order mark, CR LF line ends) from the
// tab-separated table of texts: one row per text, English first, then the seven translations.
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

// The first row names the output files. Each later row adds one line to every file, so a text has
// the same line number in all languages.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: langgen TEXTS.tsv OUTPUT_FOLDER\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "langgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList rows = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList stems = rows.value(0).trimmed().split(QLatin1Char('\t'));
    QList<QStringList> columns(stems.size());
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QString row = rows[r];
        // Only the carriage return is cut. Trimming the row would drop a leading empty cell and
        // shift the translations by one column.
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        // The line end after the last row leaves one empty piece, which is dropped. An empty row
        // further up stays as a blank line to keep the numbering.
        if (row.isEmpty() && r == rows.size() - 1)
            break;
        const QStringList cells = row.split(QLatin1Char('\t'));
        // A missing cell gives an empty text, so the columns stay equally long.
        for (qsizetype c = 0; c < stems.size(); ++c)
            columns[c] << cells.value(c);
    }
    for (qsizetype c = 0; c < stems.size(); ++c) {
        QFile out(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') + stems[c] + QStringLiteral(".txt"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "langgen: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        QByteArray bytes("\xFF\xFE", 2);
        for (const QString& line : columns[c]) {
            const QString text = line + QStringLiteral("\r\n");
            for (QChar ch : text) {
                // Low byte first: U+20AC becomes AC 20.
                bytes.append(char(ch.unicode() & 0xFF));
                bytes.append(char(ch.unicode() >> 8));
            }
        }
        out.write(bytes);
    }
    return 0;
}
