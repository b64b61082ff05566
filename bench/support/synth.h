#pragma once
// Synthetic data sets for the benchmarks: a fresh data location, parts, nested assemblies with
// bills and tasks, vendors, and CAD BOM files; plus a raw-SQLite baseline timer.
#include "data/sqlvalue.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace kestrum::bench {

// A fresh data location with the schema initialised; messages go to a silent prompter.
class BenchStore {
public:
    enum class Engine { File, Server };
    // Server: a fresh database on a throwaway local cluster, files in the temporary folder;
    // when no cluster can be started, failure() says why and nothing is open.
    explicit BenchStore(Engine engine = Engine::File);
    QString failure() const { return failure_; }
    ~BenchStore();
    QString location() const;
    QString path() const;
    // Stops recording the history of this data set: its triggers dropped, no operations
    // written. The "without history" side of the benchmarks that price the recording.
    void stopRecordingHistory();
    // Records again: the triggers made anew, as on opening the data set.
    void resumeRecordingHistory();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString failure_;
};

struct AssemblyShape {
    int levels = 5;            // depth of the tree below the top assembly
    int assemblies = 30;       // sub-assemblies in all
    int lines = 3000;          // bill lines over all assemblies
    int distinctParts = 1000;  // parts that the lines use
    int vendors = 8;
    bool tasks = true;         // tasks on every assembly
};

// Builds parts, vendors and a tree of assemblies named "TOP", "SUB-001" ...; returns the
// names of all assemblies, top first. Written in one transaction.
QStringList makeAssemblyTree(const AssemblyShape& shape);
// Adds n plain parts "P-000001" ... with costs and vendors.
void makeParts(int n, int vendors = 8);

// Adds the rows to the table, several hundred per statement (a server is then written as fast
// as the file), their values bound to the columns in order; aborts when a statement fails.
void insertRows(const QString& table, const QStringList& columns, const QList<SqlValues>& rows);

// Writes a comma-separated CAD BOM with one row per component: Designator, Part Number, Vendor,
// Manufacturer, Description; row i uses part P-(i mod distinctParts + 1) and designator R(i+1).
void makeCadBomFile(const QString& path, int rows, int distinctParts, int vendors = 8);

// Runs work against a raw SQLite connection on the same file (the baseline of the ratios).
double timeRawSqlite(const QString& path, const std::function<void(void* sqlite3Handle)>& work);
// A statement of the baseline with the values bound to its placeholders.
struct RawStatement {
    QString sql;
    SqlValues values;
};
// Runs a statement on a raw handle with its values bound in order (texts as UTF-8, each statement
// prepared as it runs); aborts on error.
void rawExec(void* handle, const QString& sql, const SqlValues& values = {});
inline void rawExec(void* handle, const RawStatement& statement) { rawExec(handle, statement.sql, statement.values); }
// The same, reading every value of every row.
void rawQuery(void* handle, const QString& sql, const SqlValues& values = {});
inline void rawQuery(void* handle, const RawStatement& statement) { rawQuery(handle, statement.sql, statement.values); }

// Statements that insert again the rows of table whose column holds value (all columns but id),
// with each value passed through replace: the raw-SQLite baseline writes the same rows.
QList<RawStatement> insertStatementsFor(const QString& table, const QString& column, const QString& value,
                                        const std::function<QString(const QString& column, const QString& value)>& replace = {});

// Prints "name: X ms (baseline Y ms, ratio Z)".
void report(const QString& name, double ms, double baselineMs);
// The time of one piece of work: elapsed, and the processor time of the thread doing it (which
// a machine busy with other work inflates less).
struct Timing {
    double ms = 0, cpuMs = 0;
};
// Prints the times of the same work without and with the history recorded, pair by pair (each
// pair run back to back), their means, and the spread of the pairs' ratios.
void reportRecordingCost(const QString& name, const QList<Timing>& without, const QList<Timing>& with);

} // namespace kestrum::bench

namespace kestrum::bench {

// `bills` assemblies "L<level>-<n>" spread evenly over `levels` levels, each below one assembly
// of the level above; every bill holds the part `sharedPart` and `fillerLines` other parts.
// Returns the assembly names, top level first. Written in one transaction.
QStringList makeLayeredBills(int bills, int levels, const QString& sharedPart, int fillerLines);

} // namespace kestrum::bench
