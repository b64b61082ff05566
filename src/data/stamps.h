#pragma once
// Record stamps ("%Y-%m-%d %H:%M:%S" local time) and prefixed six-digit document numbers.
#include <QString>

namespace kestrum {

QString nowText();
QString stampText(qint64 secondsSinceEpoch);
qint64 parseStampText(const QString& text);
// Whether a typed date is a real one: "yyyy-MM-dd", optionally followed by " HH:mm" or
// " HH:mm:ss", every field in range (no 30th of February, no hour 24).
bool isValidStampText(const QString& text);

// The user name stamped on records (the per-user "User Name", default "User").
QString userName();
// Reads the per-user "User Name" into the shared state.
void loadUserName();

// The next number of a counter ("ORD", "PO", "CUSTOMER") with its prefix setting; the counter is
// advanced first. Empty when the counter cannot be read or written (reported): a number is
// never issued twice.
QString nextDocumentNumber(const QString& counter, const QString& prefixKey, const QString& defaultPrefix);
// Formats prefix and counter value as a document number (at least six digits).
QString documentNumber(const QString& prefix, qint64 value);

// Restamps one record: Created too when it is new; Updated and User always.
void stampRecord(const QString& table, qint64 id, bool isNew);
// Adds a numbered PO or CUSTOMER record with its first POITEMS line; returns its number
// (empty for another table or when no number could be drawn).
QString createNumberedRecord(const QString& table);

} // namespace kestrum
