/*
 * Loads the SQLite library at run time and runs SQL through the function pointers resolved from
 * it. The constructor fills the pointer table, open() yields a connection and gives it a statement
 * cache, and exec() walks through a text statement by statement, passing each to run(), which
 * binds the values, steps and hands rows to the callback. Prepared statements live in the cache of
 * their connection and are finalized before it closes. Failures come back as SQLite result codes
 * with a message for the caller.
 */
#include "data/sqliteengine.h"

#include "data/database.h"
#include "platform/prompter.h"

#include <QFile>

#include <vector>

namespace kestrum {

namespace {
// SQLite's result codes SQLITE_OK, SQLITE_CANTOPEN, SQLITE_RANGE, SQLITE_ROW and SQLITE_DONE. This
// code also returns kCantOpen and kRange itself, for failures it finds before asking the library.
constexpr int kOk = 0, kCantOpen = 14, kRange = 25, kRow = 100, kDone = 101;
constexpr int kOpenReadOnly = 0x1;  // SQLITE_OPEN_READONLY
} // namespace

// The library's entry points, with void* standing for both connections and statements. A pointer
// stays null when its symbol was not found, so isBound() has to hold before a connection is
// opened.
struct SqliteEngine::Api {
    int (*open)(const char*, void**) = nullptr;
    int (*openV2)(const char*, void**, int, const char*) = nullptr;
    int (*exec)(void*, const char*, int (*)(void*, int, char**, char**), void*, char**) = nullptr;
    int (*close)(void*) = nullptr;
    int (*prepare)(void*, const char*, int, void**, const char**) = nullptr;
    int (*step)(void*) = nullptr;
    int (*reset)(void*) = nullptr;
    int (*finalize)(void*) = nullptr;
    int (*clearBindings)(void*) = nullptr;
    int (*parameterCount)(void*) = nullptr;
    int (*bindText)(void*, int, const char*, int, void (*)(void*)) = nullptr;
    int (*bindInt64)(void*, int, qint64) = nullptr;
    int (*bindDouble)(void*, int, double) = nullptr;
    int (*bindNull)(void*, int) = nullptr;
    int (*columnCount)(void*) = nullptr;
    const char* (*columnName)(void*, int) = nullptr;
    const unsigned char* (*columnText)(void*, int) = nullptr;
    const char* (*errmsg)(void*) = nullptr;
    int (*busyTimeout)(void*, int) = nullptr;

    // openV2 and busyTimeout are not asked for here: open() tests each of them where it needs it,
    // so a library without them still works for ordinary opening.
    bool statementsBound() const
    {
        return prepare && step && reset && finalize && clearBindings && parameterCount && bindText && bindInt64
            && bindDouble && bindNull && columnCount && columnName && columnText && errmsg;
    }
};

// Prepared statements of one connection, keyed by the exact text given to exec(). The cache owns
// them, and they must be finalized before the connection closes, since sqlite3_close refuses a
// connection that still has statements.
struct SqliteEngine::Cache {
    QHash<QByteArray, void*> statements;
};

QString SqliteEngine::defaultLibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("sqlite3.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libsqlite3.dylib");
#else
    return QStringLiteral("libsqlite3.so.0");
#endif
}

// Problems are told in message boxes and the object is still built; isBound() then reports false
// and open() refuses.
SqliteEngine::SqliteEngine(const QString& libraryName) : api_(new Api)
{
    library_.setFileName(libraryName.isEmpty() ? defaultLibraryName() : libraryName);
    const bool loaded = library_.load();
    const QString caption = QStringLiteral("dll error");
    if (!loaded)
        messageBoxUntranslated(QStringLiteral("Missing sqlite3.dll"), caption);
    // Takes the pointer type from the member it fills. Without a library it sets null and returns
    // false, so a missing library brings the three messages below after its own.
    auto resolve = [&](auto& fn, const char* symbol) {
        fn = loaded ? reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library_.resolve(symbol)) : nullptr;
        return fn != nullptr;
    };
    if (!resolve(api_->exec, "sqlite3_exec"))
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_EXEC PROCESS"), caption);
    if (!resolve(api_->open, "sqlite3_open"))
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_open PROCESS"), caption);
    if (!resolve(api_->close, "sqlite3_close"))
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_close PROCESS"), caption);
    resolve(api_->openV2, "sqlite3_open_v2");
    resolve(api_->prepare, "sqlite3_prepare_v2");
    resolve(api_->step, "sqlite3_step");
    resolve(api_->reset, "sqlite3_reset");
    resolve(api_->finalize, "sqlite3_finalize");
    resolve(api_->clearBindings, "sqlite3_clear_bindings");
    resolve(api_->parameterCount, "sqlite3_bind_parameter_count");
    resolve(api_->bindText, "sqlite3_bind_text");
    resolve(api_->bindInt64, "sqlite3_bind_int64");
    resolve(api_->bindDouble, "sqlite3_bind_double");
    resolve(api_->bindNull, "sqlite3_bind_null");
    resolve(api_->columnCount, "sqlite3_column_count");
    resolve(api_->columnName, "sqlite3_column_name");
    resolve(api_->columnText, "sqlite3_column_text");
    resolve(api_->errmsg, "sqlite3_errmsg");
    resolve(api_->busyTimeout, "sqlite3_busy_timeout");
    // A library that loads but cannot prepare statements is told once; a missing library was.
    if (loaded && !api_->statementsBound())
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_prepare_v2 PROCESS"), caption);
}

// Finalizes what connections not passed to close() left in their caches. The pointer table goes
// last because finalize is called through it.
SqliteEngine::~SqliteEngine()
{
    for (auto it = caches_.begin(); it != caches_.end(); ++it) {
        for (void* stmt : std::as_const(it.value()->statements))
            api_->finalize(stmt);
        delete it.value();
    }
    delete api_;
}

bool SqliteEngine::isBound() const { return api_->open && api_->exec && api_->close && api_->statementsBound(); }

// SQLite keeps the message per connection and later calls can replace it, so this is called right
// after the failure. Without a handle the text is built from the code, such as "error 14".
QString SqliteEngine::errorText(void* handle, int code) const
{
    const char* msg = handle ? api_->errmsg(handle) : nullptr;
    return msg ? Database::widen(msg) : QStringLiteral("error %1").arg(code);
}

// On failure the handle is null and both code and error are set; on success code and error are
// left untouched.
bool SqliteEngine::open(const QString& location, void** handle, int* code, QString* error)
{
    *handle = nullptr;
    if (!isBound()) {
        *code = 1;
        *error = QStringLiteral("database engine not available");
        return false;
    }
    // The path is a file-system name: it goes to the engine in the system's file name encoding.
    const QByteArray name = QFile::encodeName(location);
    // Plain sqlite3_open has no read-only mode, so opening fails here rather than giving a
    // writable connection.
    if (openReadOnly_ && !api_->openV2) {
        *code = kCantOpen;
        *error = QStringLiteral("the database engine cannot open a file for reading only");
        return false;
    }
    const int rc = openReadOnly_ ? api_->openV2(name.constData(), handle, kOpenReadOnly, nullptr) : api_->open(name.constData(), handle);
    // SQLite usually hands out a connection even when opening fails. Its message must be read
    // before it is closed.
    if (rc != kOk) {
        *code = rc;
        *error = *handle ? Database::widen(api_->errmsg(*handle)) : QStringLiteral("unable to open database file");
        if (*handle)
            api_->close(*handle);
        *handle = nullptr;
        return false;
    }
    // Another process writing: wait for it rather than fail at once.
    if (api_->busyTimeout)
        api_->busyTimeout(*handle, 5000);
    // A write that fires the history triggers keeps a statement journal until it ends; in a file
    // (the engine's default) a large import wrote that journal out again page by page.
    api_->exec(*handle, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    caches_.insert(*handle, new Cache);
    return true;
}

void SqliteEngine::close(void* handle)
{
    if (!handle)
        return;
    // The entry is taken out of the map because a later connection may get the same address.
    if (Cache* cache = caches_.take(handle)) {
        for (void* stmt : std::as_const(cache->statements))
            api_->finalize(stmt);
        delete cache;
    }
    api_->close(handle);
}

// Binds the values from next onward, moving next past them, and steps to the end. Resetting the
// statement is left to exec().
int SqliteEngine::run(void* stmt, const BoundValues& values, qsizetype& next, RowFn fn, void* ctx)
{
    const int wanted = api_->parameterCount(stmt);
    // Checked before anything is bound: with next at 2, two placeholders and three values, 4 > 3
    // gives kRange.
    if (next + wanted > values.size())
        return kRange;
    for (int p = 1; p <= wanted; ++p) {
        const BoundValue& v = values[next++];
        int rc = kOk;
        switch (v.kind) {
        case SqlValue::Kind::Null: rc = api_->bindNull(stmt, p); break;
        case SqlValue::Kind::Integer: rc = api_->bindInt64(stmt, p, v.integer); break;
        case SqlValue::Kind::Real: rc = api_->bindDouble(stmt, p, v.real); break;
        case SqlValue::Kind::Text:
            // The bytes stay ours until the statement is reset, which happens before we return.
            rc = api_->bindText(stmt, p, v.text.constData(), int(v.text.size()), nullptr);
            break;
        }
        if (rc != kOk)
            return rc;
    }
    std::vector<char*> names, row;
    int rc = kOk;
    while ((rc = api_->step(stmt)) == kRow) {
        // Without a callback the rows are still stepped through, so the statement runs to its end.
        if (!fn)
            continue;
        const int columns = api_->columnCount(stmt);
        if (names.empty()) {
            names.resize(size_t(columns));
            for (int c = 0; c < columns; ++c)
                names[size_t(c)] = const_cast<char*>(api_->columnName(stmt, c));
        }
        row.resize(size_t(columns));
        // A NULL cell arrives as a null pointer. The texts belong to SQLite and last only until
        // the next step, so the callback must copy what it keeps.
        for (int c = 0; c < columns; ++c)
            row[size_t(c)] = reinterpret_cast<char*>(const_cast<unsigned char*>(api_->columnText(stmt, c)));
        fn(ctx, columns, row.data(), names.data());
    }
    return rc == kDone ? kOk : rc;
}

namespace {
// A comment does not count as blank: "SELECT 1; -- x" is treated as several statements and is not
// cached.
bool onlyBlanks(const char* at, const char* end)
{
    for (; at < end; ++at)
        if (*at != ' ' && *at != '\n' && *at != '\r' && *at != '\t' && *at != ';')
            return false;
    return true;
}
} // namespace

// Runs the statements in order and stops at the first failure; those before it have already run.
// The values are shared out in order across all of them.
int SqliteEngine::exec(void* handle, const QByteArray& sql, const BoundValues& values, RowFn fn, void* ctx,
                       QString* error)
{
    Cache* cache = caches_.value(handle);
    qsizetype next = 0;
    const char* at = sql.constData();
    const char* end = at + sql.size();
    bool first = true;
    while (at < end) {
        // A statement text seen before on this connection runs its prepared statement again.
        void* stmt = first && cache ? cache->statements.value(sql) : nullptr;
        const bool kept = stmt != nullptr;
        const char* tail = end;
        if (!kept) {
            // Compiles one statement and sets tail to the rest. Preparing each just before its run
            // lets it use a table created by an earlier one.
            const int rc = api_->prepare(handle, at, int(end - at), &stmt, &tail);
            if (rc != kOk) {
                *error = errorText(handle, rc);
                return rc;
            }
        }
        const bool whole = first && (kept || onlyBlanks(tail, end));
        // Nothing runs when the values do not fit the placeholders (a text of several statements
        // without values is checked statement by statement).
        if (stmt && first && (whole || !values.isEmpty())) {
            // For two statements with one placeholder each and a single value, the count is 2, so
            // the text is refused before the first one runs.
            const int placeholders = whole ? api_->parameterCount(stmt) : countPlaceholders(handle, sql);
            if (placeholders != values.size()) {
                *error = QStringLiteral("%1 values for %2 placeholders").arg(values.size()).arg(placeholders);
                // A kept statement still belongs to the cache and must not be finalized here.
                if (!kept)
                    api_->finalize(stmt);
                return kRange;
            }
        }
        first = false;
        at = tail ? tail : end;
        if (!stmt)
            continue;  // only blanks or a comment
        const int rc = run(stmt, values, next, fn, ctx);
        if (rc != kOk)
            *error = rc == kRange ? QStringLiteral("%1 values for the statement's placeholders").arg(values.size())
                                  : errorText(handle, rc);
        // Done after a failure too. The bound texts point into the caller's values, which a cached
        // statement outlives, so the bindings must go.
        api_->reset(stmt);
        api_->clearBindings(stmt);
        if (whole && cache && !kept) {
            // A full cache is emptied as a whole. The current statement is not in it yet, so it
            // survives and becomes the first new entry.
            if (cache->statements.size() >= kCachedStatements) {
                for (void* old : std::as_const(cache->statements))
                    api_->finalize(old);
                cache->statements.clear();
            }
            cache->statements.insert(sql, stmt);
        } else if (!kept) {
            api_->finalize(stmt);
        }
        if (rc != kOk)
            return rc;
        if (whole)
            break;
    }
    // Catches values no statement took: a text holding only a comment, given one value, reaches
    // this with next at 0.
    if (next != values.size()) {
        *error = QStringLiteral("%1 values for %2 placeholders").arg(values.size()).arg(next);
        return kRange;
    }
    return kOk;
}

// Compiles each statement without running it and adds up the placeholders.
int SqliteEngine::countPlaceholders(void* handle, const QByteArray& sql)
{
    int count = 0;
    const char* at = sql.constData();
    const char* end = at + sql.size();
    while (at < end) {
        void* stmt = nullptr;
        const char* tail = nullptr;
        if (api_->prepare(handle, at, int(end - at), &stmt, &tail) != kOk)
            break;  // told when that statement runs (it may need an earlier one)
        if (stmt) {
            count += api_->parameterCount(stmt);
            api_->finalize(stmt);
        }
        at = tail ? tail : end;
    }
    return count;
}

} // namespace kestrum
