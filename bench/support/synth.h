#pragma once
// Synthetic data sets for the benchmarks: a fresh data location, parts, nested assemblies with
// bills and tasks, vendors, and CAD BOM files; plus a raw-SQLite baseline timer.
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

// Writes a comma-separated CAD BOM with one row per component: Designator, Part Number, Vendor,
// Manufacturer, Description; row i uses part P-(i mod distinctParts + 1) and designator R(i+1).
void makeCadBomFile(const QString& path, int rows, int distinctParts, int vendors = 8);

// Runs work against a raw SQLite connection on the same file (the baseline of the ratios).
double timeRawSqlite(const QString& path, const std::function<void(void* sqlite3Handle)>& work);
// Runs sql on a raw handle, aborting on error.
void rawExec(void* handle, const QString& sql);
// Steps through every row of a query on a raw handle, reading each value; aborts on error.
void rawQuery(void* handle, const QString& sql);

// Statements that insert again the rows of table matching where (all columns but id), with
// each value passed through replace: the raw-SQLite baseline writes the same rows.
QStringList insertStatementsFor(const QString& table, const QString& where,
                                const std::function<QString(const QString& column, const QString& value)>& replace = {});

// Prints "name: X ms (baseline Y ms, ratio Z)".
void report(const QString& name, double ms, double baselineMs);

} // namespace kestrum::bench

namespace kestrum::bench {

// `bills` assemblies "L<level>-<n>" spread evenly over `levels` levels, each below one assembly
// of the level above; every bill holds the part `sharedPart` and `fillerLines` other parts.
// Returns the assembly names, top level first. Written in one transaction.
QStringList makeLayeredBills(int bills, int levels, const QString& sharedPart, int fillerLines);

} // namespace kestrum::bench
