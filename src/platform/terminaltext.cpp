/*
 * Makes text printable on a terminal by escaping its control characters.
 */
#include "platform/terminaltext.h"

namespace kestrum {

QString terminalText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
        // Two hex digits are enough, the highest value here being 0x9F; escape becomes \x1b.
        if (control)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace kestrum
