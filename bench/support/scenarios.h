#pragma once
// The timed work that several benchmarks share, run on whatever data location is open.
#include <QString>

namespace kestrum::bench {

// Imports a CAD BOM written by makeCadBomFile as the bill "IMPORTED" (designator, part number,
// vendor and manufacturer mapped); aborts unless it added expectedLines lines. Milliseconds;
// cpuMs, when given, takes the processor time of this thread meanwhile.
double timeImport(const QString& file, int expectedLines, double* cpuMs = nullptr);
// Creates a build order for 2 of "TOP"; aborts when none was created. Milliseconds, as above.
double timeCreateOrder(QString& number, double* cpuMs = nullptr);

// The processor time this thread has used, in milliseconds.
double threadCpuMs();

} // namespace kestrum::bench
