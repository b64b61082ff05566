#pragma once
// The files attached to a record's Document column: copies in the data folder's Data folder
// under numbered names, listed in the column as "name;name;".
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// The names of a stored list: every piece between ";" of two or more characters.
QStringList splitAttachments(const QString& text);
// Each non-empty name followed by ";".
QString joinAttachments(const QStringList& names);

// The icon of a name by its extension: 1 pdf, 2 doc, 3 xls, 4 zip and txt, 5 pictures, 0 else.
int attachmentIcon(const QString& name);

// The next attachment number from the FILEID setting, which is advanced; none when the setting
// could not be read or advanced (a number handed out twice would replace an attached file).
[[nodiscard]] std::optional<qint64> nextFileId();
// "name&&NNNNNN.ext" for a chosen file's name; a name without extension keeps none. A ";" (the
// list separator) becomes "_".
QString attachmentName(const QString& fileName, qint64 id);

// The file name alone of a name handed over from outside (a chooser, a stored list): folders
// stripped; empty when nothing usable is left ("", ".", "..", control characters).
QString attachmentFileName(const QString& name);

// The full path of a listed attachment inside the Data folder; empty when the name is refused.
QString attachmentPath(const QString& name);

// Copies a chosen file into the Data folder under its new numbered name and returns that name;
// empty (and the user told) when the file could not be copied.
QString addAttachment(const QString& sourcePath);

} // namespace kestrum
