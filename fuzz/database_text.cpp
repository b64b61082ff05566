// The database text boundary: every text any reader brings ends up narrowed into a statement and
// widened back. Input: UTF-16 code units, so NUL, control characters, Latin-1, characters above
// U+00FF and lone surrogates all occur.
#include "support/fuzzsupport.h"

#include "data/database.h"
#include "data/records.h"

using namespace kestrum;

namespace {
bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

// Through a real engine: as a bound value, stored and compared, and as a column name.
void roundTripThroughEngine(const QString& s)
{
    Database::Scope scope;  // one in-memory database for this input
    fuzz::require(db().exec(QStringLiteral("Create Table T (id INTEGER PRIMARY KEY, [a] TEXT)")), "table created");
    fuzz::require(db().exec(QStringLiteral("Insert into T ([a]) values (?)"), {s}), "a value never breaks its statement");
    const QueryRows stored = db().select(QStringLiteral("Select [a] from T"));
    fuzz::require(stored.ok && stored.size() == 1 && stored.value(0, 0) == s, "a value reads back unchanged");
    for (const QString& compared : {QStringLiteral("[a] = ?"), keyMatches(QStringLiteral("a"))}) {
        const QueryRows found = db().select(QStringLiteral("Select count(*) from T where ") + compared, {s});
        fuzz::require(found.ok && found.value(0, 0) == QLatin1String("1"), "a value finds itself");
    }
    if (!s.isEmpty()) {
        const QueryRows rows = db().select(QStringLiteral("Select 1 as ") + sqlName(s));
        fuzz::require(rows.ok, "a name never breaks its statement");
        fuzz::require(rows.columns.value(0) == s, "a name reads back unchanged");
    }
    scope.rollback();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static const bool memory = (db().setPath(QStringLiteral(":memory:")), true);
    (void)memory;
    // Whatever the engine hands back is widened: any bytes must be safe.
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    Database::widen(raw.constData());

    const QString s = fuzz::utf16(data, size);
    const QByteArray narrowed = Database::narrow(s);
    fuzz::require(!narrowed.contains('\0'), "no NUL byte reaches the engine");
    if (hasLoneSurrogate(s))
        return 0;  // not a character: it cannot be kept
    fuzz::require(Database::widen(narrowed.constData()) == s, "narrowed text widens back unchanged");
    if (size <= 4096)
        roundTripThroughEngine(s);
    return 0;
}
