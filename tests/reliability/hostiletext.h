#pragma once
// Texts a user can type or a file can bring that have broken statements or text before.
#include <QList>
#include <QString>

#include <ostream>

namespace kestrum::test {

struct HostileText {
    const char* label;
    QString text;
};
QList<HostileText> hostileTexts();

} // namespace kestrum::test

// Failures show the text, not its code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
