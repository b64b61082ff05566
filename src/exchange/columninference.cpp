/*
 * Guesses the layout of a parts list from its contents: how its lines split into cells and which
 * columns hold designators, quantity, value, footprint and part number. inferColumns samples the
 * first records, tries the delimiters, falls back to columns aligned by character position, then
 * counts what kind of text each column holds. Roles are given out one after another and a taken
 * column is closed to later roles, so their order matters. Without a designator column the whole
 * guess is dropped.
 */
#include "exchange/columninference.h"

#include "exchange/bomfile.h"
#include "exchange/bomimport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace kestrum {

bool looksLikeDesignator(const QString& text)
{
    // Letters must come first and a digit must follow: "C12" and "IC1A" pass, "10K" and "NC" do
    // not. Package names such as "SM0805" pass too, which inferColumns sorts out by counting
    // different entries.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z][A-Za-z_$-]*[0-9][A-Za-z0-9_]*$"));
    return text.size() <= 24 && shape.match(text).hasMatch();
}

void splitInferredLine(const QString& line, const InferredColumns& columns, QStringList& fields)
{
    splitByPositions(line, columns.positions, fields, columns.columnCount);
    // Repairs lines whose text has pushed a separator mark out of its column. With positions 0, 6,
    // 8 and ":" as column 1, "R1,R2,R3: 100nF" has its mark at 8, so the cells become "R1,R2,R3",
    // ":" and " 100nF". The first and last columns are left out because a mark needs a cell on
    // both sides.
    for (int k = 1; k + 1 < columns.columnCount && k < columns.separators.size(); ++k) {
        const QChar mark = columns.separators[k];
        if (mark.isNull() || fields.value(k).trimmed() == QString(mark))
            continue;
        const qsizetype at = line.indexOf(mark, columns.positions[k - 1] + 1);
        if (at < 0)
            continue;
        // The cell after the mark ends where the column behind it begins. If the mark lies beyond
        // that point, at + 1 keeps the length at zero; mid() would take a length of -1 as the rest
        // of the line.
        const qsizetype next = k + 2 < columns.columnCount ? qMax<qsizetype>(columns.positions[k + 2], at + 1) : line.size();
        fields[k - 1] = line.mid(columns.positions[k - 1], at - columns.positions[k - 1]);
        fields[k] = QString(mark);
        fields[k + 1] = line.mid(at + 1, next - at - 1);
    }
}

bool looksLikePartNumber(const QString& cell)
{
    const QString text = cell.trimmed();
    // Only the form is tested: "LM358" passes, but so does "100nF". That is why the part number
    // column is chosen after the value column.
    if (text.size() < 4 || text.size() > 40 || text.contains(QLatin1String("://")) || text.startsWith(QLatin1String("www.")))
        return false;
    bool letter = false, digit = false;
    for (const QChar c : text) {
        if (c.isSpace())
            return false;
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    return letter && digit;
}

namespace {
// A component value: "100nF", "4,7K", "4K7", "3.3", "10uH", "0".
bool looksLikeValue(const QString& text)
{
    // Bare digits match as well, so quantities and sizes such as "0805" count as values;
    // inferColumns settles the quantity column first for that reason.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9]+([.,][0-9]+)?\\s*([pnuµmkKMGRr][0-9]*)?\\s*(F|H|Ω|ohm|V|Hz)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(text).hasMatch();
}

bool isFillerCell(const QString& text)
{
    // Empty text passes as filler too; the counting loop skips blank cells before it asks.
    for (const QChar c : text)
        if (!c.isSpace() && !QStringLiteral("-=_+*~|#;:,").contains(c))
            return false;
    return true;
}

bool isDesignatorCell(const QString& text)
{
    const QStringList list = designatorList(text);
    if (list.isEmpty())
        return false;
    // One entry of another form rejects the cell: "R1, NC" is no designator cell, while "C1-C4"
    // is, as its range is expanded first.
    for (const QString& d : list)
        if (!looksLikeDesignator(d))
            return false;
    return true;
}

// The non-blank lines of the first largest block (lines between blank ones): a list printed
// twice, or a title block, must not blur the columns of the table.
QList<QString> tableBlock(const QStringList& lines)
{
    QList<QString> best, current;
    auto close = [&] {
        if (current.size() > best.size())
            best = current;
        current.clear();
    };
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            close();
        else
            current << line;
    }
    // The last block may have no blank line after it, so it is closed here.
    close();
    return best;
}

QStringList recordTexts(const ImportFile& file, int type)
{
    // One start more than needed is asked for, so that the last sampled record still has an end;
    // -1 is passed when no further record follows.
    const QList<qsizetype> starts = file.recordStarts(type, kInferenceRecords + 1);
    QStringList out;
    for (int i = 0; i < starts.size() && i < kInferenceRecords; ++i)
        out << file.recordText(starts[i], i + 1 < starts.size() ? starts[i + 1] : -1);
    return out;
}

// Where aligned columns begin: positions at which most lines start a word after a blank.
QList<int> alignedStarts(const QList<QString>& lines)
{
    int width = 0;
    for (const QString& l : lines)
        width = qMax(width, int(l.size()));
    width = qMin(width, 2000);
    QList<int> starts;
    for (int p = 0; p < width; ++p) {
        int hits = 0;
        // A line too short to reach p gives no hit but still counts in the total. "C1  10uF  0805"
        // votes for positions 0, 4 and 10; a position needs 60 percent of the lines.
        for (const QString& l : lines)
            if (p < l.size() && !l.at(p).isSpace() && (p == 0 || l.at(p - 1).isSpace()))
                ++hits;
        if (hits * 10 >= int(lines.size()) * 6)
            starts << p;
        if (starts.size() >= kMaxImportColumns)
            break;
    }
    return starts;
}

// Counts over the non-blank cells of one column. The kinds overlap, as "10" is both an integer and
// a value, but a filler cell counts only in filled and filler.
struct ColumnStats {
    int filled = 0;
    int designators = 0;
    int integers = 0;
    int values = 0;
    int partNumbers = 0;
    int filler = 0;
};
} // namespace

InferredColumns inferColumns(const ImportFile& file)
{
    InferredColumns out;
    QList<QStringList> rows;
    // Delimited: the delimiter that cuts most lines of the table into the same three or more cells.
    double bestShare = 0;
    // Tabs are tried twice: each a separator, and runs of them aligning the columns.
    const QList<QPair<int, bool>> candidates = {{FileSemicolon, false}, {FileComma, false}, {FileTab, false},
                                                {FileTab, true}, {FileBar, false}, {FileColon, false}};
    for (const auto& [type, runs] : candidates) {
        const QList<QString> lines = tableBlock(recordTexts(file, type));
        if (lines.size() < 2 || (runs && !alignsWithTabRuns(lines)))
            continue;
        QHash<int, int> counts;
        QList<QStringList> split;
        for (const QString& l : lines) {
            QStringList cells;
            const int n = splitImportLine(l, importDelimiter(type), cells, kMaxImportColumns, runs);
            ++counts[n];
            split << cells.mid(0, n);
        }
        int mode = 0, modeCount = 0;
        // On a tie the larger cell count wins, so the result does not depend on the hash's order.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > modeCount || (it.value() == modeCount && it.key() > mode)) {
                mode = it.key();
                modeCount = it.value();
            }
        const double share = double(modeCount) / double(lines.size());
        // With 7 of 10 lines cut into 4 cells, mode is 4 and share 0.7. Only a strictly better
        // share replaces an earlier candidate, so the order of candidates decides ties; lines with
        // another cell count are left out of rows.
        if (mode >= 3 && share >= 0.6 && share > bestShare) {
            bestShare = share;
            out.fileType = type;
            out.tabRuns = runs;
            out.columnCount = mode;
            rows.clear();
            for (const QStringList& cells : std::as_const(split))
                if (cells.size() == mode)
                    rows << cells;
        }
    }
    if (out.fileType < 0) {
        // Aligned: columns that begin at the same character position in most lines.
        const QList<QString> lines = tableBlock(recordTexts(file, FileSpace));
        const QList<int> starts = alignedStarts(lines);
        if (lines.size() < 2 || starts.size() < 2)
            return {};
        out.fileType = FileSpace;
        out.columnCount = int(starts.size());
        out.positions = starts;
        // Columns that only hold one mark are separators.
        out.separators = QList<QChar>(out.columnCount);
        for (int k = 0; k < out.columnCount; ++k) {
            QHash<QChar, int> marks;
            for (const QString& l : lines) {
                QStringList cells;
                splitByPositions(l, starts, cells, out.columnCount);
                const QString t = cells.value(k).trimmed();
                if (t.size() == 1 && !t.at(0).isLetterOrNumber())
                    ++marks[t.at(0)];
            }
            // At 70 percent of the lines at most one mark can qualify, so the order of the hash
            // does not matter.
            for (auto it = marks.cbegin(); it != marks.cend(); ++it)
                if (it.value() * 10 >= int(lines.size()) * 7)
                    out.separators[k] = it.key();
        }
        // The lines are split again now that the separators are known, so shifted cells are
        // repaired before they are counted.
        for (const QString& l : lines) {
            QStringList cells;
            splitInferredLine(l, out, cells);
            rows << cells.mid(0, out.columnCount);
        }
    }

    QList<ColumnStats> stats(out.columnCount);
    for (const QStringList& cells : std::as_const(rows))
        for (int k = 0; k < out.columnCount; ++k) {
            const QString t = cells.value(k).trimmed();
            ColumnStats& s = stats[k];
            if (t.isEmpty())
                continue;
            ++s.filled;
            if (isFillerCell(t)) {
                ++s.filler;
                continue;
            }
            s.designators += isDesignatorCell(t) ? 1 : 0;
            s.integers += std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) ? 1 : 0;
            s.values += looksLikeValue(t) ? 1 : 0;
            s.partNumbers += looksLikePartNumber(t) ? 1 : 0;
        }
    const int n = int(rows.size());
    // Both the share of matching cells and the share of filled rows must reach 70 percent: of 10
    // rows, 7 filled cells with 5 matches are enough.
    auto mostly = [n](int count, int of) { return of > 0 && count * 10 >= of * 7 && of * 10 >= n * 7; };
    // Reads out by reference, so each role assigned below narrows the choice for the next. An
    // entirely empty column fails, since 0 < 0 is false.
    auto usable = [&](int k) {
        return k != out.designators && k != out.quantity && k != out.value && k != out.footprint && k != out.partNumber
            && stats[k].filler * 2 < stats[k].filled;
    };

    // Designators name one place each: of the columns that read as designators, the one with
    // the most different ones (a footprint column repeats "SM0805").
    QList<int> distinct(out.columnCount, 0);
    for (int k = 0; k < out.columnCount; ++k) {
        if (!mostly(stats[k].designators, stats[k].filled))
            continue;
        QSet<QString> seen;
        for (const QStringList& cells : std::as_const(rows))
            for (const QString& d : designatorList(cells.value(k)))
                seen.insert(d);
        distinct[k] = int(seen.size());
        if (out.designators < 0 || distinct[k] > distinct[out.designators])
            out.designators = k;
    }
    if (out.designators < 0)
        return {};
    // The quantity column counts the designators of its row.
    for (int k = 0; k < out.columnCount && out.quantity < 0; ++k) {
        // A single cell that is not all digits rules the column out. Then the number must equal
        // the designator count, as 3 beside "C1,C2,C5", in 80 percent of the rows.
        if (!usable(k) || stats[k].integers < stats[k].filled || stats[k].filled == 0)
            continue;
        int equal = 0;
        for (const QStringList& cells : std::as_const(rows))
            equal += cells.value(k).trimmed().toInt() == designatorList(cells.value(out.designators)).size() ? 1 : 0;
        if (equal * 10 >= n * 8)
            out.quantity = k;
    }
    // A fifth of the cells is enough, 2 of 10, because a value column may also name devices such
    // as "LM358"; the column with the most values wins.
    for (int k = 0; k < out.columnCount; ++k)
        if (usable(k) && stats[k].filled * 10 >= n * 7 && stats[k].values * 5 >= stats[k].filled
            && (out.value < 0 || stats[k].values > stats[out.value].values))
            out.value = k;
    // Well-filled columns still free are handed out from left to right, first as the value if none
    // was found, then as the footprint.
    for (int k = 0; k < out.columnCount; ++k)
        if (usable(k) && stats[k].filled * 10 >= n * 7) {
            if (out.value < 0)
                out.value = k;
            else if (out.footprint < 0)
                out.footprint = k;
        }
    // A sparse column of part numbers: the rows that have one name it.
    for (int k = 0; k < out.columnCount; ++k)
        if (usable(k) && stats[k].partNumbers >= 2 && stats[k].partNumbers * 10 >= (stats[k].filled - stats[k].filler) * 8
            && (out.partNumber < 0 || stats[k].partNumbers > stats[out.partNumber].partNumbers))
            out.partNumber = k;
    return out;
}

} // namespace kestrum
