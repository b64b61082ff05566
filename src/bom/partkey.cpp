/*
 * Lets names be compared in memory regardless of ASCII case, and lists them as values to bind.
 */
#include "bom/partkey.h"

namespace kestrum {

QString partKey(const QString& name)
{
    QString k = name;
    // 'A' is 65 and 'a' is 97, hence the 32.
    for (QChar& c : k)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return k;
}

SqlValues keyValues(const QStringList& names)
{
    SqlValues values;
    values.reserve(names.size());
    for (const QString& n : names)
        values << n;
    return values;
}

} // namespace kestrum
