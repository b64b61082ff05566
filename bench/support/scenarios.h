#pragma once
// The timed work that several benchmarks share, run on whatever data location is open.
#include <QString>

namespace kestrum::bench {

// Imports a CAD BOM written by makeCadBomFile as the bill "IMPORTED" (designator, part number,
// vendor and manufacturer mapped); aborts unless it added expectedLines lines. Milliseconds.
double timeImport(const QString& file, int expectedLines);
// Creates a build order for 2 of "TOP"; aborts when none was created. Milliseconds.
double timeCreateOrder(QString& number);

} // namespace kestrum::bench
