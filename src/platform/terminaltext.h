#pragma once
// Text bound for a terminal: texts from distributors and from CAD files can hold escape
// sequences and bells that would recolour, retitle or clear the user's terminal.
#include <QString>

namespace kestrum {

// The text with every control character but line feed and tab written as \xHH (escape, bell,
// carriage return, DEL and the C1 controls among them).
QString terminalText(const QString& text);

} // namespace kestrum
