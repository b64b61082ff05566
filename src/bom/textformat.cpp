/*
 * Fills the "%s" places of a translated message; only the template is scanned, so "%s" inside a
 * value stays as it is.
 */
#include "bom/textformat.h"

#include "platform/language.h"

namespace kestrum {

QString formatText(const QString& text, const QStringList& values)
{
    const QString t = translate(text);
    QString out;
    qsizetype next = 0, from = 0;
    for (qsizetype at = t.indexOf(QLatin1String("%s")); at >= 0; at = t.indexOf(QLatin1String("%s"), from)) {
        out += t.mid(from, at - from);
        // A place without a value becomes empty.
        out += next < values.size() ? values[next++] : QString();
        from = at + 2;
    }
    return out + t.mid(from);
}

} // namespace kestrum
