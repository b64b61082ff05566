#pragma once
// Small text helpers shared by the order operations.
#include "platform/prompter.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// A number with two decimals exactly as C's "%0.2f" writes it (ties to even on the binary value).
QString money(double value);
// A translated message format with its "%i" and "%s" placeholders filled in order, in one pass
// (a value that itself holds "%s" is not filled again).
QString fillText(const QString& format, const QStringList& values);
// Shows a message whose format is translated before its values are filled in.
void tellFormatted(const QString& format, const QStringList& values, const QString& caption,
                   MsgIcon icon = MsgIcon::None);

} // namespace kestrum
