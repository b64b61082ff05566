#pragma once
// Reading a BOM file that has no header line: which delimiter splits its lines alike (or at
// which character positions its columns are aligned), and what each column holds, told from
// the cells themselves.
#include <QList>
#include <QString>

namespace kestrum {

class ImportFile;

struct InferredColumns {
    int fileType = -1;
    int columnCount = 0;
    QList<int> positions;  // space type: where each column starts
    QList<QChar> separators;  // space type: a column that only holds this mark ("|", ";"), else null
    bool tabRuns = false;     // tab type: a run of tabs is one separator
    int designators = -1;
    int quantity = -1;
    int value = -1;
    int footprint = -1;
    int partNumber = -1;
    bool found() const { return fileType >= 0 && designators >= 0 && columnCount >= 2; }
};

// Lines read to decide; a file's table is seen well before its end.
inline constexpr int kInferenceRecords = 600;

// The columns of a file without a header line; found() is false when its lines show none.
InferredColumns inferColumns(const ImportFile& file);

// Cuts a line of an aligned file at the inferred positions. A value too long for its column
// pushes the separator mark after it ("MCF5213-LQFP100; VQFP100"): the cut follows the mark.
void splitInferredLine(const QString& line, const InferredColumns& columns, QStringList& fields);

// A designator as CAD tools write them: letters first, then a number somewhere ("R12",
// "BDM_PORT1", "U5A", "TA-1", "U$8").
bool looksLikeDesignator(const QString& text);
// A cell that reads like a maker's or distributor's part number: one word of letters and
// digits, not a link.
bool looksLikePartNumber(const QString& cell);

} // namespace kestrum
