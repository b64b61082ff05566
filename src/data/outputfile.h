#pragma once
// Every file the program writes for the user or from a peer (printouts, PDF files, pictures,
// CSV files, downloads, attachment copies) goes through this check first. Such a file is never
// the program's own database or one of its journals, reached by its name, a symbolic link or a
// hard link, and never a folder, device or pipe: a new name or a regular file only.
#include <QString>

namespace kestrum {

enum class OutputTarget {
    Usable,       // a new name or a regular file of the user's
    OwnDatabase,  // the open database or one of its journals, by any path
    NotRegular,   // a folder, device, pipe, socket or a path that cannot be examined
};

[[nodiscard]] OutputTarget outputTarget(const QString& fileName);

// The check with its message: false (and the user told, under title) when fileName may not be
// written.
[[nodiscard]] bool outputFileUsable(const QString& fileName, const QString& title);

// Gives a file the program just created the mode a new file takes under the process's umask
// (copies and downloads otherwise carry their source's or temporary file's mode).
bool setNewFileMode(const QString& fileName);

} // namespace kestrum
