#include "data/pgengine.h"

#include "data/sqldialect.h"

#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <climits>
#include <cmath>
#include <vector>

namespace kestrum {

namespace {
// Held by every write transaction of the program for its lifetime: write scopes follow each
// other as they do on the file, so what a scope reads stays true until it commits.
const char kBeginWrite[] = "BEGIN; SELECT pg_advisory_xact_lock(7564383761285611)";

bool isTransactionControl(const QByteArray& sql)
{
    const QByteArray s = sql.trimmed().left(10).toLower();
    return s.startsWith("begin") || s.startsWith("commit") || s.startsWith("rollback") || s.startsWith("savepoint")
        || s.startsWith("release") || s.startsWith("end");
}

constexpr Oid kBoolType = 16;
constexpr Oid kFloat4Type = 700, kFloat8Type = 701, kNumericType = 1700;

// Numbers read as the file engine prints them: a whole number of a numeric column as an
// integer, any other number with 15 significant digits and always a decimal point ("5.0").
QByteArray fileEngineNumber(const char* text, bool wholeAsInteger)
{
    bool ok = false;
    if (wholeAsInteger) {
        // A whole number the file engine holds as a 64-bit integer reads back digit for digit;
        // by way of a double it would lose its last digits beyond 15.
        const qint64 whole = QByteArray(text).toLongLong(&ok);
        if (ok)
            return QByteArray::number(whole);
    }
    const double v = QByteArray(text).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return QByteArray(text);
    if (wholeAsInteger && v == std::trunc(v) && std::fabs(v) < 9.2e18 && !QByteArray(text).contains('e'))
        return QByteArray::number(qint64(v));
    QByteArray out = QByteArray::number(v, 'g', 15);
    const qsizetype e = out.indexOf('e');
    if (!out.contains('.'))
        out.insert(e < 0 ? out.size() : e, ".0");
    return out;
}

bool isRetryable(const QByteArray& state) { return state == "40001" || state == "40P01"; }

constexpr Oid kUnknownType = 0, kInt8Type = 20, kInt4Type = 23;
} // namespace

// Texts go untyped, as a quoted text would: the server gives each the type its place asks for.
// Numbers go typed, so that one written into a text column keeps the file engine's spelling.
struct PgEngine::Params {
    std::vector<QByteArray> held;
    std::vector<const char*> values;
    std::vector<Oid> types;
    Params() = default;
    Params(const BoundValues& bound, const QList<int>& order)
    {
        held.reserve(size_t(order.size()));
        for (int index : order) {
            const BoundValue& v = bound[index];
            switch (v.kind) {
            case SqlValue::Kind::Null: held.emplace_back(); types.push_back(kUnknownType); break;
            case SqlValue::Kind::Text: held.push_back(v.text); types.push_back(kUnknownType); break;
            case SqlValue::Kind::Integer:
                // As the server types a number written in a statement: int4 when it fits.
                held.push_back(QByteArray::number(v.integer));
                types.push_back(v.integer >= INT_MIN && v.integer <= INT_MAX ? kInt4Type : kInt8Type);
                break;
            case SqlValue::Kind::Real:
                held.push_back(std::isnan(v.real) ? QByteArray("NaN")
                                   : std::isinf(v.real) ? QByteArray(v.real > 0 ? "Infinity" : "-Infinity")
                                                        : QByteArray::number(v.real, 'g', QLocale::FloatingPointShortest));
                types.push_back(kFloat8Type);
                break;
            }
            values.push_back(v.kind == SqlValue::Kind::Null ? nullptr : held.back().constData());
        }
    }
    int count() const { return int(values.size()); }
};

bool isServerLocation(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {
// The passwords an address carries: in its user part and as "password=" parameters.
QStringList addressPasswords(const QString& location)
{
    QStringList found;
    const QUrl url(location);
    if (!url.password(QUrl::FullyDecoded).isEmpty())
        found << url.password(QUrl::FullyDecoded) << url.password(QUrl::FullyEncoded);
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (key.trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
            found << value << QString::fromUtf8(QUrl::toPercentEncoding(value));
    // What a parser that gave up on the address would still show: the text between the last
    // ':' and the '@' of the user part.
    const qsizetype start = location.indexOf(QLatin1String("://"));
    const qsizetype at = location.indexOf(QLatin1Char('@'), start + 3);
    const qsizetype colon = start < 0 || at < 0 ? -1 : location.lastIndexOf(QLatin1Char(':'), at);
    if (colon > start + 2 && colon + 1 < at)
        found << location.mid(colon + 1, at - colon - 1);
    found.removeDuplicates();
    return found;
}
} // namespace

QString displayLocation(const QString& location)
{
    if (!isServerLocation(location))
        return location;
    QUrl url(location);
    if (!url.isValid()) {
        QString shown = location;
        for (const QString& secret : addressPasswords(location))
            shown.replace(secret, QStringLiteral("***"));
        return shown;
    }
    url.setPassword(QString());
    QUrlQuery query(url);
    QUrlQuery kept;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded))
        if (QUrl::fromPercentEncoding(key.toUtf8()).trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) != 0)
            kept.addQueryItem(key, value);
    url.setQuery(kept);
    return url.toString();
}

QString withoutPasswords(QString text, const QString& location)
{
    if (!isServerLocation(location))
        return text;
    for (const QString& secret : addressPasswords(location))
        text.replace(secret, QStringLiteral("***"));
    return text.replace(location, displayLocation(location));
}

PgEngine::~PgEngine()
{
    if (conn_)
        PQfinish(conn_);
}

bool PgEngine::open(const QString& location, void** handle, int* code, QString* error)
{
    *handle = nullptr;
    if (conn_ && location_ == location && PQstatus(conn_) == CONNECTION_OK) {
        *handle = conn_;
        return true;
    }
    if (conn_)
        PQfinish(conn_);
    conn_ = PQconnectdb(location.toUtf8().constData());
    location_ = location;
    numericRead_ = false;
    if (PQstatus(conn_) != CONNECTION_OK) {
        *code = 1;
        *error = QStringLiteral("could not connect to %1: %2")
                     .arg(displayLocation(location),
                          withoutPasswords(QString::fromLocal8Bit(PQerrorMessage(conn_)).trimmed(), location));
        PQfinish(conn_);
        conn_ = nullptr;
        return false;
    }
    // The text at the engine boundary is 8-bit (see Database::narrow); the server converts it.
    PQsetClientEncoding(conn_, "LATIN1");
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    // Arithmetic on a text column reads the number the text starts with, 0 when there is none,
    // as the file engine does; numbers pass through unchanged.
    static const char kNumberRule[] =
        "CREATE FUNCTION pg_temp.kestrum_num(t text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN t IS "
        "NULL THEN NULL ELSE coalesce(substring(t from '^\\s*([+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?)')::numeric, 0) "
        "END $$;"
        "CREATE FUNCTION pg_temp.kestrum_num(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;"
        "CREATE FUNCTION pg_temp.kestrum_num(n bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;"
        "CREATE FUNCTION pg_temp.kestrum_num(n double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ "
        "SELECT n $$;"
        // A number kept in a text column is written as the file engine writes it ("5.0").
        "CREATE FUNCTION pg_temp.kestrum_text(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT t $$;"
        "CREATE FUNCTION pg_temp.kestrum_text(n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT n::text $$;"
        "CREATE FUNCTION pg_temp.kestrum_text(n integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT n::text $$;"
        "CREATE FUNCTION pg_temp.kestrum_text(d double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT CASE "
        "WHEN d IS NULL THEN NULL WHEN d = 0 THEN '0.0' WHEN d <> d OR abs(d) = 'Infinity' OR abs(d) >= 1e15 OR abs(d) < "
        "1e-4 THEN d::text ELSE (SELECT CASE WHEN position('.' in x) = 0 THEN x || '.0' ELSE x END FROM (SELECT "
        "rtrim(rtrim(round(d::numeric, (14 - floor(log(abs(d::numeric))))::int)::text, '0'), '.') AS x) y) END $$;"
        "CREATE FUNCTION pg_temp.kestrum_text(n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN n = "
        "trunc(n) THEN trunc(n)::text ELSE pg_temp.kestrum_text(n::double precision) END $$;";
    PQclear(PQexec(conn_, kNumberRule));
    *handle = conn_;
    return true;
}

void PgEngine::close(void*)
{
    // Kept for the next call; a broken connection is replaced by the next open.
}

bool PgEngine::isNumeric(pg_conn* conn, const QByteArray& table, const QByteArray& column)
{
    if (!numericRead_) {
        numeric_.clear();
        PGresult* r = PQexec(conn, "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = "
                                   "current_schema() AND data_type IN ('numeric','double precision','bigint','integer')");
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r); ++i)
                numeric_[QByteArray(PQgetvalue(r, i, 0))].insert(QByteArray(PQgetvalue(r, i, 1)).toLower());
            numericRead_ = true;
        }
        PQclear(r);
    }
    const auto it = numeric_.constFind(table);
    return it != numeric_.constEnd() && it->contains(column.toLower());
}

namespace {
// Hands a result's rows to the callback or takes its error; code stays the first failure.
void takeResult(PGresult* r, SqlEngine::RowFn fn, void* ctx, int& code, QString* error, QByteArray* state)
{
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_TUPLES_OK && fn && code == 0) {
        const int columns = PQnfields(r);
        std::vector<char*> values(size_t(columns), nullptr), names(size_t(columns), nullptr);
        std::vector<Oid> types(size_t(columns), 0);
        for (int c = 0; c < columns; ++c) {
            names[size_t(c)] = PQfname(r, c);
            types[size_t(c)] = PQftype(r, c);
        }
        std::vector<QByteArray> held;
        held.resize(size_t(columns));
        static char one[] = "1", zero[] = "0";
        for (int row = 0; row < PQntuples(r); ++row) {
            for (int c = 0; c < columns; ++c) {
                char* v = PQgetisnull(r, row, c) ? nullptr : PQgetvalue(r, row, c);
                const Oid type = types[size_t(c)];
                // A comparison reads as the file engine's 1 or 0.
                if (v && type == kBoolType) {
                    v = v[0] == 't' ? one : zero;
                } else if (v && (type == kFloat8Type || type == kFloat4Type || type == kNumericType)) {
                    held[size_t(c)] = fileEngineNumber(v, type == kNumericType);
                    v = held[size_t(c)].data();
                }
                values[size_t(c)] = v;
            }
            fn(ctx, columns, values.data(), names.data());
        }
    } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY
               && status != PGRES_PIPELINE_SYNC && status != PGRES_PIPELINE_ABORTED && code == 0) {
        code = 1;
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        *error = QString::fromLatin1(primary ? primary : PQresultErrorMessage(r)).trimmed();
        const char* sqlState = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        *state = sqlState ? QByteArray(sqlState) : QByteArray();
    }
}

int connectionFailure(pg_conn* conn, int code, QString* error)
{
    if (code == 0 && PQstatus(conn) != CONNECTION_OK) {
        *error = QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed();
        return 1;
    }
    return code;
}

// Whether the text holds one statement (the pipelined protocol takes one per query).
bool isSingleStatement(const QByteArray& sql)
{
    char quote = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == '$' && !(i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9'))
                   || (c == '-' && sql.mid(i, 2) == "--") || (c == '/' && sql.mid(i, 2) == "/*")) {
            return false;  // dollar quotes and comments: not worth reading here
        } else if (c == ';') {
            for (qsizetype j = i + 1; j < sql.size(); ++j)
                if (sql[j] != ' ' && sql[j] != '\n' && sql[j] != '\t' && sql[j] != '\r' && sql[j] != ';')
                    return false;
        }
    }
    return !quote;
}
} // namespace

int PgEngine::execTranslated(pg_conn* conn, const QByteArray& sql, const Params& params, RowFn fn, void* ctx,
                             QString* error, QByteArray* state)
{
    // Several statements in one text go as one query (they take no values); one with values as
    // one statement whose values the server binds.
    const bool sent = params.count() == 0
        ? PQsendQuery(conn, sql.constData())
        : PQsendQueryParams(conn, sql.constData(), params.count(), params.types.data(), params.values.data(), nullptr,
                            nullptr, 0);
    if (!sent) {
        *error = QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed();
        return 1;
    }
    int code = 0;
    while (PGresult* r = PQgetResult(conn)) {
        takeResult(r, fn, ctx, code, error, state);
        PQclear(r);
    }
    return connectionFailure(conn, code, error);
}

int PgEngine::execUnderSavepoint(pg_conn* conn, const QByteArray& sql, const Params& params, RowFn fn, void* ctx,
                                 QString* error, QByteArray* state)
{
    // One trip to the server: the savepoint, the statement and the release go together; a
    // statement the server cannot read fails alone, after the savepoint was made.
    if (!isSingleStatement(sql) || !PQenterPipelineMode(conn))
        return -1;
    static const char kSave[] = "SAVEPOINT kestrum_statement", kRelease[] = "RELEASE SAVEPOINT kestrum_statement";
    const bool sent = PQsendQueryParams(conn, kSave, 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQsendQueryParams(conn, sql.constData(), params.count(), params.types.data(), params.values.data(), nullptr,
                             nullptr, 0)
        && PQsendQueryParams(conn, kRelease, 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(conn);
    int code = sent ? 0 : 1;
    if (!sent)
        *error = QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed();
    // Results: the savepoint's, the statement's, the release's (each ended by a null), the sync.
    int query = 0, nulls = 0;
    while (sent) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            ++query;
            if (++nulls > 1)
                break;
            continue;
        }
        nulls = 0;
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        takeResult(r, query == 1 ? fn : nullptr, ctx, code, error, state);
        PQclear(r);
        if (sync)
            break;
    }
    PQexitPipelineMode(conn);
    return connectionFailure(conn, code, error);
}

int PgEngine::exec(void* handle, const QByteArray& sql, const BoundValues& values, RowFn fn, void* ctx, QString* error)
{
    auto* conn = static_cast<pg_conn*>(handle);
    QByteArray state;
    const Params none;
    if (sql.trimmed().compare("BEGIN IMMEDIATE", Qt::CaseInsensitive) == 0)
        return execTranslated(conn, kBeginWrite, none, nullptr, nullptr, error, &state);
    if (changesLayout(sql))
        numericRead_ = false;
    const Placeholders filled = fillEmptyTexts(sql, [&](int i) {
        return i < values.size() && values[i].kind == SqlValue::Kind::Text && values[i].text.isEmpty();
    });
    if (filled.count != values.size()) {
        *error = QStringLiteral("%1 values for %2 placeholders").arg(values.size()).arg(filled.count);
        return 1;
    }
    const Params params(values, filled.values);
    QByteArray text = toServerDialect(filled.statement, [&](const QByteArray& t, const QByteArray& c) { return isNumeric(conn, t, c); });
    if (params.count() > 0)
        text = numberPlaceholders(text);
    if (isTransactionControl(sql))
        return execTranslated(conn, text, params, fn, ctx, error, &state);
    if (PQtransactionStatus(conn) == PQTRANS_INTRANS) {
        // Inside a transaction a failed statement fails alone, as on the file: it runs under its
        // own savepoint, undone when it fails.
        int code = execUnderSavepoint(conn, text, params, fn, ctx, error, &state);
        if (code < 0) {
            if (params.count() > 0) {
                *error = QStringLiteral("a statement with values must stand alone");
                return 1;
            }
            // Several statements in one text: the savepoint goes first on its own, so that a
            // text the server cannot read fails before anything of it runs.
            code = execTranslated(conn, "SAVEPOINT kestrum_statement", none, nullptr, nullptr, error, &state);
            if (code != 0)
                return code;
            code = execTranslated(conn, text + ";RELEASE SAVEPOINT kestrum_statement", none, fn, ctx, error, &state);
        }
        if (code != 0) {
            QString ignored;
            QByteArray ignoredState;
            execTranslated(conn, "ROLLBACK TO SAVEPOINT kestrum_statement; RELEASE SAVEPOINT kestrum_statement", none,
                           nullptr, nullptr, &ignored, &ignoredState);
        }
        return code;
    }
    int code = 0;
    for (int attempt = 0; attempt <= kRetries; ++attempt) {
        code = execTranslated(conn, text, params, fn, ctx, error, &state);
        if (code == 0 || !isRetryable(state))
            break;
    }
    return code;
}

int PgEngine::execNative(void* handle, const QByteArray& sql, QString* error)
{
    QByteArray state;
    return execTranslated(static_cast<pg_conn*>(handle), sql, Params(), nullptr, nullptr, error, &state);
}

} // namespace kestrum
