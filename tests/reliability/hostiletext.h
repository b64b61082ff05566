#pragma once
// Texts a user can type or a file can bring that have broken statements or text before.
#include <QList>
#include <QString>

namespace kestrum::test {

struct HostileText {
    const char* label;
    QString text;
};
QList<HostileText> hostileTexts();

} // namespace kestrum::test
