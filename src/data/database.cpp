/*
 * Runs SQL on one data set, through a SQLite or a PostgreSQL engine chosen by the path. The public
 * calls narrow their text and hand it to run, which puts writes to recorded tables under a history
 * operation and passes on to runStatement, where values are bound and a connection is taken: the
 * scope's if there is one, else one opened just for that statement. Scope sets the shared handle,
 * depth and operation the others read, so scopes must end in reverse order of their start.
 * Failures come back as a Run, are counted, and are told to the user unless the database was
 * already found unusable.
 */
#include "data/database.h"

#include "data/migration.h"
#include "data/pgengine.h"
#include "data/sqliteengine.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

namespace kestrum {

namespace {
constexpr int kSqliteReadOnly = 8;  // SQLITE_READONLY: a write refused by a file opened for reading

// Decodes "&#NNN;" for code points above 255, the NUL character and the '&' that narrow()
// wrote for an "&#" of the text itself. One pass: long texts full of references stay linear.
QString decodeReferences(const QString& s)
{
    QString out;
    out.reserve(s.size());
    // copied marks the end of the text already moved to out, from the place where the search goes
    // on. Decoded characters are not searched again: "&#38;#8364;" gives "&#8364;" as text, not a
    // euro sign.
    qsizetype from = 0, copied = 0;
    while ((from = s.indexOf(QLatin1String("&#"), from)) >= 0) {
        qsizetype i = from + 2;
        uint value = 0;
        int digits = 0;
        // Eight digits at most keep value within 99999999, so it cannot overflow. A longer number
        // finds a digit where the ";" should be and stays as it was written.
        while (i < s.size() && digits < 8 && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
            value = value * 10 + uint(s[i].unicode() - '0');
            ++i;
            ++digits;
        }
        // References that narrow does not write stay literal text: "&#65;" is left alone because
        // 65 fits in one byte, and so are surrogates and numbers above 0x10FFFF.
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

QString Database::defaultLibraryName() { return SqliteEngine::defaultLibraryName(); }

Database::Database(const QString& libraryName) : file_(new SqliteEngine(libraryName)) {}

Database::~Database()
{
    // A handle left open by a scope has to be closed while the engine that made it still exists.
    if (scopeHandle_)
        closeConnection(scopeHandle_);
    delete server_;
    delete file_;
}

Database& Database::instance()
{
    static Database db;
    return db;
}

bool Database::isBound() const { return file_->isBound(); }

void Database::setPath(const QString& path)
{
    // Setting the same path again keeps what checkUsable found and the list of recorded tables; a
    // different path starts with neither.
    if (path != path_) {
        readOnly_ = unusable_ = false;
        recorded_.clear();  // until the schema there has its history tables
    }
    path_ = path;
}

Database::Usability Database::checkUsable()
{
    Usability u;
    // Cleared before the probe: openConnection would otherwise open the file for reading because
    // of an earlier result, and runStatement would refuse to run at all.
    readOnly_ = unusable_ = false;
    // Sets unusable_ from u.usable on whichever return is taken, so the early exits count as
    // unusable too. Until then the flag stays false, which lets unfinishedCopySource query this
    // database.
    struct Verdict {
        Usability& u;
        bool& unusable;
        ~Verdict() { unusable = !u.usable; }
    } verdict{u, unusable_};
    const QFileInfo file(path_);
    // A path where nothing exists passes this test and is left to openConnection to accept or
    // refuse.
    if (!onServer() && file.exists() && !file.isFile()) {
        u.reason = QStringLiteral("it is a folder or a device, not a database file");
        return u;
    }
    void* handle = nullptr;
    int code = 0;
    if (!openConnection(&handle, &code, &u.reason))
        return u;
    QString error;
    // SQLite reads the file lazily, so opening one that is no database can succeed; reading the
    // schema brings the error out.
    if (engine()->exec(handle, "Select count(*) from sqlite_master", {}, nullptr, nullptr, &error) != 0) {
        u.reason = error;
    } else {
        u.usable = true;
        // Asks for the write lock without changing anything, and gives it back at once when it was
        // granted.
        const int rc = engine()->exec(handle, "BEGIN IMMEDIATE", {}, nullptr, nullptr, &error);
        if (rc == 0)
            (void)engine()->exec(handle, "ROLLBACK", {}, nullptr, nullptr, &error);
        // Any other refusal (another program writing) passes: reads work and writes wait. A folder
        // that takes no new files takes no journal either, so nothing could be written.
        const QFileInfo folder(file.absolutePath());
        u.readOnly = readOnly_ = (!onServer() && readOnlyAccess_) || (rc & 0xFF) == kSqliteReadOnly
            || (!onServer() && folder.exists() && !folder.isWritable());
    }
    closeConnection(handle);
    if (u.usable) {
        // A copy stopped half-way holds part of a data set: working on it would lose the rest.
        const QString copiedFrom = unfinishedCopySource(*this);
        // The test is for null, not empty: a copy whose source is an empty string still counts as
        // unfinished.
        if (!copiedFrom.isNull()) {
            u.usable = false;
            u.reason = QStringLiteral("it holds an unfinished copy of %1; run kestrum migrate again to copy it whole").arg(copiedFrom);
        }
    }
    return u;
}

QByteArray Database::narrow(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Works on whole code points, so a character stored as a surrogate pair becomes one reference:
    // U+1F600 travels as "&#128512;".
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
    // SQL NULL arrives as a null pointer and becomes a null QString, so isNull() can still tell it
    // from an empty text.
    if (!bytes)
        return {};
    const QString s = QString::fromLatin1(bytes);
    return s.contains(QLatin1String("&#")) ? decodeReferences(s) : s;
}

bool Database::onServer() const { return isServerLocation(path_); }

SqlEngine* Database::engine()
{
    if (!onServer())
        return file_;
    // Made at the first use of a server location and then kept until the destructor, even if the
    // path goes back to a file.
    if (!server_)
        server_ = new PgEngine;
    return server_;
}

bool Database::openConnection(void** handle, int* code, QString* error)
{
    // A file found read-only is opened for reading from then on: every write is then refused
    // alike, by the engine, before it begins.
    file_->setOpenReadOnly(readOnlyAccess_ || readOnly_);
    return engine()->open(path_, handle, code, error);
}

bool Database::tellReadOnly()
{
    if (!readOnly_)
        return false;
    // The flag goes up before the box opens, so further refused writes stay quiet, and comes down
    // through a zero timer once the event loop runs. The timer holds its own shared pointer to the
    // flag, so it may fire after this object is gone. Without an application object the flag stays
    // up and the message comes once.
    if (*readOnlyTold_)
        return true;
    *readOnlyTold_ = true;
    messageBoxUntranslated(translate("The database %1 is read-only: changes cannot be saved.").arg(QDir::toNativeSeparators(displayLocation(path_))),
                           translate("Data Base"), MsgButtons::Ok, MsgIcon::Warning);
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [told = readOnlyTold_] { *told = false; });
    return true;
}

void Database::closeConnection(void* handle)
{
    if (handle)
        engine()->close(handle);
}

namespace {
void collectRow(void* p, int argc, char** vals, char** names)
{
    auto* o = static_cast<QueryRows*>(p);
    // Column names are taken with the first row, so a result without rows has no columns either.
    if (o->columns.isEmpty())
        for (int i = 0; i < argc; ++i)
            o->columns << Database::widen(names[i]);
    QStringList row;
    row.reserve(argc);
    for (int i = 0; i < argc; ++i)
        row << Database::widen(vals[i]);
    o->rows << row;
}
} // namespace

QString Database::workstation()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}

void Database::setRecordedTables(const QStringList& tables)
{
    // Stored in lower case because isRecordedWrite lowers the table name it finds in the
    // statement.
    recorded_.clear();
    for (const QString& t : tables)
        recorded_ << t.toLower();
}

// Whether the statement writes one of the recorded tables: "insert [or ...] into T",
// "update [or ...] T", "delete from T", "replace into T".
bool Database::isRecordedWrite(const QByteArray& sql) const
{
    if (recorded_.isEmpty())
        return false;
    qsizetype i = 0;
    // Gives the next word in lower case and moves i past it. A name in brackets, backticks or
    // double quotes loses its quotes and may hold spaces; an unquoted one also ends at "(", so
    // "T(a" gives "t".
    auto word = [&]() -> QByteArray {
        while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n' || sql[i] == '\t' || sql[i] == '\r'))
            ++i;
        if (i >= sql.size())
            return {};
        const char open = sql[i];
        const char close = open == '[' ? ']' : open == '`' ? '`' : open == '"' ? '"' : '\0';
        const qsizetype from = close ? ++i : i;
        while (i < sql.size() && (close ? sql[i] != close : (sql[i] != ' ' && sql[i] != '(' && sql[i] != '\n' && sql[i] != '\t')))
            ++i;
        const QByteArray w = sql.mid(from, i - from).toLower();
        if (close && i < sql.size())
            ++i;
        return w;
    };
    const QByteArray first = word();
    QByteArray table;
    if (first == "insert" || first == "replace" || first == "update") {
        // For "insert or ignore into [Doc]" w is first "or", then "ignore" is skipped and w
        // becomes "into", so the next word, "doc", is the table. For an update w itself is the
        // table.
        QByteArray w = word();
        if (w == "or")
            (void)word(), w = word();
        table = first == "update" ? w : word();
    } else if (first == "delete") {
        (void)word();
        table = word();
    } else {
        return false;
    }
    return recorded_.contains(QString::fromLatin1(table));
}

bool Database::beginOperation()
{
    QueryRows added;
    const QString name = operationName_.isEmpty() ? QStringLiteral("Change") : operationName_;
    const SqlValues values{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), user_, workstation(), name};
    // Goes through runStatement, not run: operation_ is still 0 here, and run would try to begin
    // an operation again if this table were a recorded one.
    Run r = runStatement("Insert into HISTORY_OP ([When],[User],[Workstation],[Operation]) values (?,?,?,?) returning id", values,
                         collectRow, &added);
    if (r.failed() || added.isEmpty()) {
        reportExecFailure(QStringLiteral("Insert into HISTORY_OP"), r);
        return false;
    }
    const qint64 id = added.value(0, 0).toLongLong();
    r = runStatement("Update HISTORY_SESSION set [Op] = ? where id = 1", {id}, nullptr, nullptr);
    if (r.failed()) {
        reportExecFailure(QStringLiteral("Update HISTORY_SESSION"), r);
        return false;
    }
    // Set once both statements have succeeded, so after a failure the next recorded write tries
    // again. The depth tells Scope::rollback whether the operation's row is undone along with a
    // scope.
    operation_ = id;
    operationDepth_ = scopeDepth_;
    return true;
}

Database::Run Database::run(const QByteArray& sql, const SqlValues& values, RowFn fn, void* ctx)
{
    if (!isRecordedWrite(sql))
        return runStatement(sql, values, fn, ctx);
    // A recorded write and its history go in one transaction: outside a scope it gets its own.
    if (!scopeHandle_ && !unusable_) {
        // The inner call to run finds scopeHandle_ set, so it skips this branch and goes on to
        // begin the operation; the recursion ends there.
        Scope own(*this);
        if (own.isOpen()) {
            Run r = run(sql, values, fn, ctx);
            if (r.failed())
                own.rollback();
            return r;
        }
    }
    // The first recorded write of a scope begins the operation and later ones find it set. If it
    // cannot begin, the write is not made, and the Run is filled in so that failed() is true and
    // the caller reports it.
    if (scopeHandle_ && operation_ == 0 && !beginOperation()) {
        Run r;
        r.opened = true;
        r.code = 1;
        r.error = QStringLiteral("the change could not be recorded in the history");
        return r;
    }
    return runStatement(sql, values, fn, ctx);
}

Database::Run Database::runStatement(const QByteArray& sql, const SqlValues& values, RowFn fn, void* ctx, bool native)
{
    Run r;
    if (unusable_) {
        r.error = QStringLiteral("the database cannot be used");
        return r;
    }
    BoundValues bound;
    bound.reserve(values.size());
    // Text values are narrowed like the statement itself, so stored text and text in a query
    // compare alike.
    for (const SqlValue& v : values)
        bound.append({v.kind(), v.kind() == SqlValue::Kind::Text ? narrow(v.text()) : QByteArray(), v.integer(), v.real()});
    void* handle = scopeHandle_;
    const bool own = handle == nullptr;
    if (own && !openConnection(&handle, &r.code, &r.error))
        return r;
    r.opened = true;
    // Native text is passed on without values or a row callback, so neither may be expected from
    // such a call.
    r.code = native ? engine()->execNative(handle, sql, &r.error) : engine()->exec(handle, sql, bound, fn, ctx, &r.error);
    if (own)
        closeConnection(handle);
    return r;
}

bool Database::control(const QByteArray& sql) { return !runStatement(sql, {}, nullptr, nullptr).failed(); }

bool Database::execNative(const QString& fileText, const QString& serverText)
{
    // Calls runStatement directly, so native text begins no history operation.
    const QString& text = onServer() ? serverText : fileText;
    const Run r = runStatement(narrow(text), {}, nullptr, nullptr, true);
    if (r.failed())
        reportExecFailure(text, r);
    return !r.failed();
}

void Database::reportExecFailure(const QString& statement, const Run& r)
{
    // Counted before the quiet return below, so a FailureWatch also notices failures the user is
    // not told about.
    ++failures_;
    if (unusable_)
        return;
    // The statement and the engine's words would say the same thing many times over.
    if (readOnly_ && r.opened && (r.code & 0xFF) == kSqliteReadOnly && tellReadOnly())
        return;
    messageBox(statement, QStringLiteral("Data Base"));
    messageBox(QStringLiteral("SQL Error #%1").arg(r.code) + r.error, QStringLiteral("Data Base"));
}

void Database::reportSelectFailure(const Run& r)
{
    ++failures_;
    if (!unusable_)
        messageBox(r.error, QStringLiteral("Database Status"), MsgButtons::Ok, MsgIcon::Information);
}

QString Database::queryText(const QString& statement, bool joinColumns) { return queryText(statement, {}, joinColumns); }

QString Database::queryText(const QString& statement, const SqlValues& values, bool joinColumns)
{
    struct Ctx {
        QString text;
        bool join;
    } ctx{QString(), joinColumns};
    // A lambda without captures converts to the plain function pointer the engine takes, so its
    // state travels through ctx.
    auto onRow = [](void* p, int argc, char** values, char**) {
        auto* c = static_cast<Ctx*>(p);
        for (int i = 0; i < argc; ++i) {
            // The row (a, b) gives "ab|", or "a|b|" with joinColumns. A NULL first value skips its
            // own "|" as well, so (NULL, b) gives "b|" either way.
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
    const Run r = run(narrow(statement), values, onRow, &ctx);
    if (r.failed()) {
        reportExecFailure(statement, r);
        return {};
    }
    return ctx.text;
}


bool Database::exec(const QString& statement, const SqlValues& values, QueryRows* returned)
{
    // collectRow appends, so rows already in *returned stay in front of the new ones; pass an
    // empty QueryRows to get just this statement's.
    const Run r = run(narrow(statement), values, returned ? collectRow : nullptr, returned);
    if (returned)
        returned->ok = !r.failed();
    if (r.failed())
        reportExecFailure(statement, r);
    return !r.failed();
}

QueryRows Database::select(const QString& statement, const SqlValues& values)
{
    QueryRows out;
    const Run r = run(narrow(statement), values, collectRow, &out);
    // Rows that arrived before an error stay in the result, so ok has to be checked before they
    // are taken as complete.
    out.ok = !r.failed();
    if (r.failed())
        reportSelectFailure(r);
    return out;
}

bool Database::forEachRow(const QString& statement, const RowVisitor& visit) { return forEachRow(statement, {}, visit); }

bool Database::forEachRow(const QString& statement, const SqlValues& values, const RowVisitor& visit)
{
    auto onRow = [](void* p, int argc, char** vals, char** names) {
        (*static_cast<const RowVisitor*>(p))(argc, vals, names);
    };
    const Run r = run(narrow(statement), values, onRow, const_cast<RowVisitor*>(&visit));
    if (r.failed())
        reportSelectFailure(r);
    return !r.failed();
}

QString QueryRows::value(qsizetype row, qsizetype col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size())
        return {};
    return rows[row][col];
}

QString QueryRows::value(qsizetype row, const QString& column) const
{
    // If two columns share a name, the leftmost is used.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return value(row, i);
    return {};
}

Database::Scope::Scope(const QString& operation, Database& db) : Scope(db)
{
    // A name given by an outer scope stays. The name is read when the operation begins, so naming
    // a scope after the first recorded write does not rename that operation.
    if (active_ && db_.operationName_.isEmpty()) {
        db_.operationName_ = operation;
        named_ = true;
    }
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
        // Set before BEGIN, because control runs on scopeHandle_; without it the transaction would
        // begin on a connection of its own and end when that closes.
        db_.scopeHandle_ = handle;
        // Taken as a writer from the start: a second process waits (busy time-out) here instead
        // of failing later when its reads would have to become a write.
        if (!db_.control("BEGIN IMMEDIATE")) {
            db_.closeConnection(handle);
            db_.scopeHandle_ = nullptr;
            return;
        }
        depth_ = db_.scopeDepth_ = 1;
    } else {
        // The depth makes savepoint names unique among open scopes: the first nested scope uses
        // kestrum_scope_2.
        depth_ = ++db_.scopeDepth_;
        db_.control(QByteArray("SAVEPOINT kestrum_scope_" + QByteArray::number(depth_)));
    }
    active_ = true;
}

void Database::Scope::rollback()
{
    // Ends the transaction or savepoint but not the scope: isOpen() stays true, and the connection
    // and depth are given back by commit or the destructor.
    if (!active_ || rolledBack_)
        return;
    rolledBack_ = true;
    // The operation's own row goes with what it recorded.
    if (db_.operation_ && depth_ <= db_.operationDepth_)
        db_.operation_ = 0;
    if (depth_ == 1) {
        db_.control("ROLLBACK");
    } else {
        const QByteArray name = "kestrum_scope_" + QByteArray::number(depth_);
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE has to take
        // it away.
        db_.control(QByteArray("ROLLBACK TO " + name + "; RELEASE " + name));
    }
}

// After an explicit commit this does nothing, since active_ is already false; after a rollback it
// still closes the connection and restores the depth.
Database::Scope::~Scope() { (void)commit(); }

bool Database::Scope::commit()
{
    if (!active_)
        return false;
    active_ = false;
    bool saved = !rolledBack_;
    if (named_)
        db_.operationName_.clear();
    // Done by the outermost scope, as nested ones share its operation. The update has to come
    // before COMMIT to be part of the same transaction; after a rollback the mark is already
    // undone.
    if (depth_ == 1 && db_.operation_) {
        // Writes by anything else (another program on the file) are not put under this one.
        if (!rolledBack_)
            (void)db_.control("Update HISTORY_SESSION set [Op] = NULL where id = 1");
        db_.operation_ = 0;
    }
    if (depth_ == 1) {
        // A refused COMMIT can leave the transaction open, so it is rolled back before the
        // connection closes, and the result is false.
        if (!rolledBack_ && !db_.control("COMMIT")) {
            ++db_.failures_;
            messageBox(QStringLiteral("The changes could not be saved."), QStringLiteral("Data Base"));
            db_.control("ROLLBACK");
            saved = false;
        }
        db_.closeConnection(db_.scopeHandle_);
        db_.scopeHandle_ = nullptr;
    } else if (!rolledBack_) {
        saved = db_.control(QByteArray("RELEASE kestrum_scope_" + QByteArray::number(depth_)));
    }
    // Set from this scope's own depth, which is right only when the scopes inside it have already
    // ended.
    db_.scopeDepth_ = depth_ - 1;
    return saved;
}

QString sqlName(const QString& name)
{
    // The engine ends a bracketed name at its first ']' (a doubled one is no escape there), so a
    // name holding one is quoted with backticks, where a doubled backtick is the escape.
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    // For example, "a]b" becomes `a]b`, and a backtick within such a name is doubled.
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace kestrum
