#pragma once
// A part taking a new number: its PART rows, its own bill and tasks when it is an assembly, and,
// when the user agrees, the lines of the bills that use it.
#include <QString>

namespace kestrum {

enum class RenameOutcome {
    Renamed,    // the part carries the new number
    Unchanged,  // the new number is the old one
    Refused,    // the new number is empty or belongs to another part (the user was told)
    Cancelled,  // the user cancelled at the question; nothing was changed
    Failed,     // a statement failed (reported by the database layer)
};

// Whether newNumber may be given to the part now called oldNumber: not empty, and neither a
// part nor a bill of another number already has it. Tells the user why not.
bool renameAllowed(const QString& oldNumber, const QString& newNumber, const QString& caption);

// The bill lines and tasks of assembly oldNumber move to newNumber, and the `Used On` of its
// parts follows.
[[nodiscard]] bool renameAssemblyBill(const QString& oldNumber, const QString& newNumber);

// Renames the part everywhere a rename in the catalogue reaches: checks renameAllowed, asks
// "Change all BOM entries from %s to %s?" when other bills use the part (No keeps their lines,
// Cancel changes nothing), moves the assembly's own bill and tasks, then the PART rows. Run it
// inside a Database::Scope so that a failure can be rolled back.
[[nodiscard]] RenameOutcome renamePartNumber(const QString& oldNumber, const QString& newNumber,
                                             const QString& caption);

} // namespace kestrum
