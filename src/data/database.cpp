#include "data/database.h"

#include "data/pgengine.h"
#include "platform/prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace kestrum {

namespace {
using OpenFn = int (*)(const char*, void**);
using ExecFn = int (*)(void*, const char*, int (*)(void*, int, char**, char**), void*, char**);
using CloseFn = int (*)(void*);
using FreeFn = void (*)(void*);
using ErrmsgFn = const char* (*)(void*);

struct Callback {
    void (*fn)(void*, int, char**, char**);
    void* ctx;
};

int rowTrampoline(void* p, int argc, char** values, char** names)
{
    auto* cb = static_cast<Callback*>(p);
    if (cb->fn)
        cb->fn(cb->ctx, argc, values, names);
    return 0;
}

// Decodes "&#NNN;" for code points above 255, the NUL character and the '&' that narrow()
// wrote for an "&#" of the text itself. One pass: long texts full of references stay linear.
QString decodeReferences(const QString& s)
{
    QString out;
    out.reserve(s.size());
    qsizetype from = 0, copied = 0;
    while ((from = s.indexOf(QLatin1String("&#"), from)) >= 0) {
        qsizetype i = from + 2;
        uint value = 0;
        int digits = 0;
        while (i < s.size() && digits < 8 && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
            value = value * 10 + uint(s[i].unicode() - '0');
            ++i;
            ++digits;
        }
        const bool decodable = digits > 0 && i < s.size() && s[i] == QLatin1Char(';')
            && (value == 0 || value == '&' || (value > 255 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)));
        if (!decodable) {
            from += 2;
            continue;
        }
        out.append(QStringView(s).mid(copied, from - copied));
        out.append(QStringView(QChar::fromUcs4(char32_t(value))));
        from = copied = i + 1;
    }
    out.append(QStringView(s).mid(copied));
    return out;
}
} // namespace

struct Database::Engine {
    QLibrary library;
    OpenFn open = nullptr;
    ExecFn exec = nullptr;
    CloseFn close = nullptr;
    FreeFn free = nullptr;
    ErrmsgFn errmsg = nullptr;
};

QString Database::defaultLibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("sqlite3.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libsqlite3.dylib");
#else
    return QStringLiteral("libsqlite3.so.0");
#endif
}

Database::Database(const QString& libraryName) : engine_(new Engine)
{
    engine_->library.setFileName(libraryName.isEmpty() ? defaultLibraryName() : libraryName);
    const bool loaded = engine_->library.load();
    const QString caption = QStringLiteral("dll error");
    if (!loaded)
        messageBoxUntranslated(QStringLiteral("Missing sqlite3.dll"), caption);
    auto resolve = [&](const char* symbol) {
        return loaded ? engine_->library.resolve(symbol) : nullptr;
    };
    engine_->exec = reinterpret_cast<ExecFn>(resolve("sqlite3_exec"));
    if (!engine_->exec)
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_EXEC PROCESS"), caption);
    engine_->open = reinterpret_cast<OpenFn>(resolve("sqlite3_open"));
    if (!engine_->open)
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_open PROCESS"), caption);
    engine_->close = reinterpret_cast<CloseFn>(resolve("sqlite3_close"));
    if (!engine_->close)
        messageBoxUntranslated(QStringLiteral("Missing sqlite3_close PROCESS"), caption);
    // Not part of the bound set: used only when present, to free and describe errors.
    engine_->free = reinterpret_cast<FreeFn>(resolve("sqlite3_free"));
    engine_->errmsg = reinterpret_cast<ErrmsgFn>(resolve("sqlite3_errmsg"));
}

Database::~Database()
{
    if (scopeHandle_)
        closeConnection(scopeHandle_);
    delete server_;
    delete engine_;
}

Database& Database::instance()
{
    static Database db;
    return db;
}

bool Database::isBound() const { return engine_->open && engine_->exec && engine_->close; }

void Database::setPath(const QString& path)
{
    if (path != path_)
        readOnly_ = unusable_ = false;
    path_ = path;
}

Database::Usability Database::checkUsable()
{
    Usability u;
    readOnly_ = unusable_ = false;
    struct Verdict {
        Usability& u;
        bool& unusable;
        ~Verdict() { unusable = !u.usable; }
    } verdict{u, unusable_};
    const QFileInfo file(path_);
    if (file.exists() && !file.isFile()) {
        u.reason = QStringLiteral("it is a folder or a device, not a database file");
        return u;
    }
    void* handle = nullptr;
    int code = 0;
    if (!openConnection(&handle, &code, &u.reason))
        return u;
    auto exec = [&](const char* sql, QString* error) {
        if (onServer()) {
            QString serverError;
            const int rc = server_->exec(handle, QByteArray(sql), nullptr, nullptr, &serverError);
            if (rc != 0 && error)
                *error = serverError;
            return rc;
        }
        char* msg = nullptr;
        const int rc = engine_->exec(handle, sql, nullptr, nullptr, &msg);
        if (rc != 0 && error)
            *error = msg ? widen(msg) : QStringLiteral("error %1").arg(rc);
        if (msg && engine_->free)
            engine_->free(msg);
        return rc;
    };
    constexpr int kReadOnly = 8;  // SQLITE_READONLY
    QString error;
    if (exec("Select count(*) from sqlite_master", &error) != 0) {
        u.reason = error;
    } else {
        u.usable = true;
        const int rc = exec("BEGIN IMMEDIATE", nullptr);
        if (rc == 0)
            exec("ROLLBACK", nullptr);
        // Any other refusal (another program writing) passes: reads work and writes wait.
        u.readOnly = readOnly_ = (rc & 0xFF) == kReadOnly;
    }
    closeConnection(handle);
    return u;
}

QByteArray Database::narrow(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto ucs4 = text.toUcs4();
    for (qsizetype i = 0; i < ucs4.size(); ++i) {
        char32_t cp = ucs4[i];
        // An "&#" typed as text would read back as a reference: its '&' travels as one too.
        const bool literalReference = cp == '&' && i + 1 < ucs4.size() && ucs4[i + 1] == '#';
        if (cp != 0 && cp <= 0xFF && !literalReference) {
            out.append(char(cp));
        } else {
            if (cp >= 0xD800 && cp <= 0xDFFF)  // a lone surrogate: not a character
                cp = 0xFFFD;
            out.append("&#");
            out.append(QByteArray::number(uint(cp)));
            out.append(';');
        }
    }
    return out;
}

QString Database::widen(const char* bytes)
{
    if (!bytes)
        return {};
    const QString s = QString::fromLatin1(bytes);
    return s.contains(QLatin1String("&#")) ? decodeReferences(s) : s;
}

bool Database::onServer() const { return isServerLocation(path_); }

bool Database::openConnection(void** handle, int* code, QString* error)
{
    *handle = nullptr;
    if (onServer()) {
        if (!server_)
            server_ = new PgEngine;
        return server_->open(path_, handle, code, error);
    }
    if (!isBound()) {
        *code = 1;
        *error = QStringLiteral("database engine not available");
        return false;
    }
    // The path is a file-system name: it goes to the engine in the system's file name encoding.
    const QByteArray name = QFile::encodeName(path_);
    const int rc = engine_->open(name.constData(), handle);
    if (rc != 0) {
        *code = rc;
        *error = (engine_->errmsg && *handle) ? widen(engine_->errmsg(*handle))
                                               : QStringLiteral("unable to open database file");
        if (*handle)
            engine_->close(*handle);
        *handle = nullptr;
        return false;
    }
    char* msg = nullptr;
    engine_->exec(*handle, "PRAGMA busy_timeout=5000", nullptr, nullptr, &msg);
    if (msg && engine_->free)
        engine_->free(msg);
    return true;
}

void Database::closeConnection(void* handle)
{
    if (onServer()) {
        if (server_)
            server_->close(handle);
        return;
    }
    if (handle && engine_->close)
        engine_->close(handle);
}

Database::Run Database::run(const QByteArray& sql, RowFn fn, void* ctx)
{
    Run r;
    if (unusable_) {
        r.error = QStringLiteral("the database cannot be used");
        return r;
    }
    void* handle = scopeHandle_;
    const bool own = handle == nullptr;
    if (own && !openConnection(&handle, &r.code, &r.error))
        return r;
    r.opened = true;
    Callback cb{fn, ctx};
    char* msg = nullptr;
    if (onServer()) {
        r.code = server_->exec(handle, sql, fn, ctx, &r.error);
        if (own)
            closeConnection(handle);
        return r;
    }
    r.code = engine_->exec(handle, sql.constData(), rowTrampoline, &cb, &msg);
    if (r.code != 0)
        r.error = msg ? widen(msg) : QString();
    if (msg && engine_->free)
        engine_->free(msg);
    if (own)
        closeConnection(handle);
    return r;
}

bool Database::execRaw(const char* sql)
{
    Run r = run(QByteArray(sql), nullptr, nullptr);
    return r.opened && r.code == 0;
}

void Database::reportTextFailure(const QString& statement, const Run& r)
{
    if (unusable_)
        return;
    messageBox(statement, QStringLiteral("Data Base"));
    messageBox(QStringLiteral("SQL Error #%1").arg(r.code) + r.error, QStringLiteral("Data Base"));
}

QString Database::queryText(const QString& statement, bool joinColumns)
{
    struct Ctx {
        QString text;
        bool join;
    } ctx{QString(), joinColumns};
    auto onRow = [](void* p, int argc, char** values, char**) {
        auto* c = static_cast<Ctx*>(p);
        for (int i = 0; i < argc; ++i) {
            if (i == 0) {
                if (!values[0])
                    continue;
                c->text += widen(values[0]);
                if (c->join)
                    c->text += QLatin1Char('|');
            } else {
                c->text += widen(values[i]);
                c->text += QLatin1Char('|');
            }
        }
    };
    const Run r = run(narrow(statement), onRow, &ctx);
    lastFailed_ = !r.opened || r.code != 0;
    if (lastFailed_) {
        ++failures_;
        reportTextFailure(statement, r);
        return {};
    }
    return ctx.text;
}

bool Database::exec(const QString& statement)
{
    queryText(statement);
    return !lastFailed_;
}

namespace {
void put(QStringList& list, qsizetype index, const QString& value)
{
    while (list.size() <= index)
        list.append(QString());
    list[index] = value;
}
} // namespace

int Database::queryTable(QStringList& columnNames, QStringList& values, QStringList& firstColumn,
                         const QString& statement)
{
    struct Ctx {
        QStringList* names;
        QStringList* values;
        QStringList* first;
        int rows = 0;
        int cols = 0;
    } ctx{&columnNames, &values, &firstColumn};
    auto onRow = [](void* p, int argc, char** vals, char** names) {
        auto* c = static_cast<Ctx*>(p);
        for (int i = 1; i < argc; ++i)
            put(*c->names, i - 1, widen(names[i]));
        c->cols = argc > 0 ? argc - 1 : 0;
        put(*c->first, c->rows, argc > 0 ? widen(vals[0]) : QString());
        for (int i = 1; i < argc; ++i)
            put(*c->values, qsizetype(c->rows) * c->cols + (i - 1), widen(vals[i]));
        ++c->rows;
    };
    const Run r = run(narrow(statement) + ';', onRow, &ctx);
    lastFailed_ = !r.opened || r.code != 0;
    failures_ += lastFailed_ ? 1 : 0;
    if (lastFailed_ && !unusable_)
        messageBox(r.error, QStringLiteral("Database Status"), MsgButtons::Ok, MsgIcon::Information);
    rowCount = ctx.rows;
    columnCount = ctx.cols;
    return r.opened ? ctx.rows : -1;
}

QueryRows Database::select(const QString& statement)
{
    QueryRows out;
    auto onRow = [](void* p, int argc, char** vals, char** names) {
        auto* o = static_cast<QueryRows*>(p);
        if (o->columns.isEmpty())
            for (int i = 0; i < argc; ++i)
                o->columns << widen(names[i]);
        QStringList row;
        row.reserve(argc);
        for (int i = 0; i < argc; ++i)
            row << widen(vals[i]);
        o->rows << row;
    };
    const Run r = run(narrow(statement), onRow, &out);
    lastFailed_ = !r.opened || r.code != 0;
    failures_ += lastFailed_ ? 1 : 0;
    out.ok = !lastFailed_;
    if (lastFailed_ && !unusable_)
        messageBox(r.error, QStringLiteral("Database Status"), MsgButtons::Ok, MsgIcon::Information);
    return out;
}

bool Database::forEachRow(const QString& statement, const RowVisitor& visit)
{
    auto onRow = [](void* p, int argc, char** vals, char** names) {
        (*static_cast<const RowVisitor*>(p))(argc, vals, names);
    };
    const Run r = run(narrow(statement), onRow, const_cast<RowVisitor*>(&visit));
    lastFailed_ = !r.opened || r.code != 0;
    failures_ += lastFailed_ ? 1 : 0;
    if (lastFailed_ && !unusable_)
        messageBox(r.error, QStringLiteral("Database Status"), MsgButtons::Ok, MsgIcon::Information);
    return !lastFailed_;
}

QString QueryRows::value(qsizetype row, qsizetype col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size())
        return {};
    return rows[row][col];
}

QString QueryRows::value(qsizetype row, const QString& column) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return value(row, i);
    return {};
}

Database::Scope::Scope(Database& db) : db_(db)
{
    if (db_.unusable_)
        return;
    if (db_.scopeDepth_ == 0) {
        int code = 0;
        QString error;
        void* handle = nullptr;
        if (!db_.openConnection(&handle, &code, &error))
            return;  // statements run call by call and report their own failures
        db_.scopeHandle_ = handle;
        // Taken as a writer from the start: a second process waits (busy time-out) here instead
        // of failing later when its reads would have to become a write.
        if (!db_.execRaw("BEGIN IMMEDIATE")) {
            db_.closeConnection(handle);
            db_.scopeHandle_ = nullptr;
            return;
        }
        depth_ = db_.scopeDepth_ = 1;
    } else {
        depth_ = ++db_.scopeDepth_;
        db_.execRaw(QByteArray("SAVEPOINT kestrum_scope_" + QByteArray::number(depth_)).constData());
    }
    active_ = true;
}

void Database::Scope::rollback()
{
    if (!active_ || rolledBack_)
        return;
    rolledBack_ = true;
    if (depth_ == 1) {
        db_.execRaw("ROLLBACK");
    } else {
        const QByteArray name = "kestrum_scope_" + QByteArray::number(depth_);
        db_.execRaw(QByteArray("ROLLBACK TO " + name + "; RELEASE " + name).constData());
    }
}

Database::Scope::~Scope() { (void)commit(); }

bool Database::Scope::commit()
{
    if (!active_)
        return false;
    active_ = false;
    bool saved = !rolledBack_;
    if (depth_ == 1) {
        if (!rolledBack_ && !db_.execRaw("COMMIT")) {
            ++db_.failures_;
            messageBox(QStringLiteral("The changes could not be saved."), QStringLiteral("Data Base"));
            db_.execRaw("ROLLBACK");
            saved = false;
        }
        db_.closeConnection(db_.scopeHandle_);
        db_.scopeHandle_ = nullptr;
    } else if (!rolledBack_) {
        saved = db_.execRaw(QByteArray("RELEASE kestrum_scope_" + QByteArray::number(depth_)).constData());
    }
    db_.scopeDepth_ = depth_ - 1;
    return saved;
}

QString sqlText(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString sqlName(const QString& name)
{
    // The engine ends a bracketed name at its first ']' (a doubled one is no escape there), so a
    // name holding one is quoted with backticks, where a doubled backtick is the escape.
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace kestrum
