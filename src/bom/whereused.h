#pragma once
// Where-used texts and the ancestry check that keeps a bill from containing its own assembly.
#include <QString>
#include <QStringList>

namespace kestrum {

// The distinct `Assembly` values of the bill lines that hold the part (ignoring case). With ok
// given, it tells whether the bills could be read (an unread list is empty too).
QStringList parentAssemblies(const QString& partNumber, bool* ok = nullptr);
// The distinct `Part #` values of the assembly's bill lines (ignoring case), ok as above.
QStringList billParts(const QString& assembly, bool* ok = nullptr);

// Recomputes and stores `Used On` of every PART row of that number: each assembly whose bill
// holds the part followed by ";", or "Not Used".
void updateUsedOn(const QString& partNumber);
// The same for many parts at once (the assemblies in the order of their bill lines); a few
// statements for the lot instead of two per part.
void updateUsedOn(const QStringList& partNumbers);

// Whether putting the part on the assembly's bill would make an assembly contain itself: the
// part is an assembly (of assemblyList()) and is the assembly itself or one of its ancestors.
bool createsCycle(const QString& partNumber, const QString& assemblyName);

} // namespace kestrum
