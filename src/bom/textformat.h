#pragma once
// Message texts with "%s" places, translated before the values go in.
#include <QString>
#include <QStringList>

namespace kestrum {

// translate(text) with each "%s" replaced by the next value, in order.
QString formatText(const QString& text, const QStringList& values);

} // namespace kestrum
