#pragma once
// Names of files that come from outside (part numbers, addresses in an answer): they always name
// a file directly inside its target folder, never a folder, never the database.
#include <QString>

namespace kestrum {

// The last component of name (after any "/" or "\"), or empty when that is refused: empty,
// "." or "..", a reserved device name (CON, NUL, COM1 ...), a name ending in a dot or blank,
// a name with control characters or any of < > : " | ? *, or the database's file name.
QString safeFileName(const QString& name);

// The picture's file name: the part number, ".", and the picture's extension, with every
// character that cannot stand in a file name replaced by "X". The extension is the last three
// characters of the address when they are an image extension, else the address's own image
// suffix (".jpeg" stays "jpeg"), else "jpg".
QString pictureFileName(const QString& partNumber, const QString& pictureAddress);

// The data sheet's file name: the address, without query and fragment, after its last "/"
// (the whole address without one).
QString dataSheetFileName(const QString& address);

} // namespace kestrum
