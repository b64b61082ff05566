/*
 * Formats amounts of money and fills translated message texts for the order operations.
 */
#include "orders/ordertext.h"

#include "platform/language.h"

#include <cstdio>

namespace kestrum {

QString money(double value)
{
    char buffer[64];
    // A text longer than 63 characters would be cut off, not written past the buffer.
    std::snprintf(buffer, sizeof buffer, "%0.2f", value);
    return QString::fromLatin1(buffer);
}

QString fillText(const QString& format, const QStringList& values)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Either placeholder takes the next value; once the values run out, further placeholders
        // stay as written. A percent sign before any other character is plain text.
        if (c == QLatin1Char('%') && i + 1 < format.size()
            && (format[i + 1] == QLatin1Char('i') || format[i + 1] == QLatin1Char('s')) && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void tellFormatted(const QString& format, const QStringList& values, const QString& caption, MsgIcon icon)
{
    messageBoxUntranslated(fillText(translate(format), values), translate(caption), MsgButtons::Ok, icon);
}

} // namespace kestrum
