#pragma once
// Access to the data set's database: the SQLite file, or a PostgreSQL server when the data
// location is a server's address. Statements are the program's own texts with placeholders ("?");
// values reach the engine bound to them, never as part of a text, and names enter a text only
// through sqlName(). Outside a Scope each call opens and closes the file; inside one, the calls
// share one connection and one transaction.
#include "data/sqlvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrum {

class SqlEngine;
class SqliteEngine;

struct QueryRows {
    QStringList columns;
    QList<QStringList> rows;
    bool ok = true;  // false when the file could not be opened or the statement failed
    qsizetype size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    QString value(qsizetype row, qsizetype col) const;
    QString value(qsizetype row, const QString& column) const;  // by name, ignoring case
};

class Database {
public:
    // Binds the engine from the named shared library (the system SQLite when empty); each
    // missing piece is reported in its own "dll error" box.
    explicit Database(const QString& libraryName = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static Database& instance();
    static QString defaultLibraryName();

    bool isBound() const;
    QString path() const { return path_; }
    void setPath(const QString& path);

    // Every statement runs the same way: its values bound to its placeholders in order, the
    // status in the result, a failure reported to the user as the shape of the call says.

    // The rows of a read; a failure is reported in one "Database Status" box.
    [[nodiscard]] QueryRows select(const QString& statement, const SqlValues& values = {});
    // A write or a schema change; false when it failed, reported with the statement and the
    // engine's error in two "Data Base" boxes. The rows of a "returning" clause go to returned.
    [[nodiscard]] bool exec(const QString& statement, const SqlValues& values = {}, QueryRows* returned = nullptr);
    // All result rows as one text: per row the values each followed by "|" (the first one only
    // when joinColumns); a NULL first value adds nothing. Empty on no rows or failure (reported
    // as exec reports it): for a value whose absence and failure may read alike.
    QString queryText(const QString& statement, bool joinColumns = false);
    QString queryText(const QString& statement, const SqlValues& values, bool joinColumns = false);
    // Streams the rows of a large read without collecting them: each row's values as the file
    // holds them (8-bit, NULL as nullptr; pass a value through widen() for its text). The column
    // names arrive once, with the first row. Failures reported as select() reports them.
    using RowVisitor = std::function<void(int count, const char* const* values, const char* const* names)>;
    [[nodiscard]] bool forEachRow(const QString& statement, const RowVisitor& visit);
    [[nodiscard]] bool forEachRow(const QString& statement, const SqlValues& values, const RowVisitor& visit);

    // Whether any statement failed while it lived (an operation of many statements, each of which
    // reports its own failure, asks once at its end).
    class FailureWatch {
    public:
        explicit FailureWatch(const Database& db = Database::instance()) : db_(db), before_(db.failures_) {}
        bool failed() const { return db_.failures_ != before_; }

    private:
        const Database& db_;
        int before_;
    };

    // Whether the file can be used at all, asked once before anything else runs: it opens, its
    // schema reads (a lock is waited for here, once) and a write transaction can begin. A file
    // that reads but cannot be written is usable and marked read-only.
    struct Usability {
        bool usable = false;
        bool readOnly = false;
        QString reason;  // the engine's or the file system's words when not usable
    };
    // A file found unusable is not tried again until the path changes: every call fails at
    // once and quietly, since the reason was told once already.
    [[nodiscard]] Usability checkUsable();
    bool isReadOnly() const { return readOnly_; }
    bool isUnusable() const { return unusable_; }
    // Opens the file for reading only, whatever its permissions would allow: nothing can create,
    // change or lock it for writing (a data set being copied elsewhere, a data set only looked
    // at). Kept when the path changes; a server address is not affected.
    void setReadOnlyAccess(bool readOnly) { readOnlyAccess_ = readOnly; }
    bool readOnlyAccess() const { return readOnlyAccess_; }
    // When the database is read-only, tells the user so and returns true. Told once for all that
    // one command tries (a refused write tells it too, instead of its statement and error): the
    // next command, after the event loop has run, is told again.
    bool tellReadOnly();

    // History. Once the schema has made the history tables, every write to one of the recorded
    // tables belongs to an operation: the first such write inside the outermost scope adds the
    // operation (when, who, which workstation, what) and the tables' triggers record each
    // changed cell under it, in the same transaction. A write outside a scope gets a scope of its
    // own. The operation is named by the scopes around it (Scope("Import")), else "Change".
    void setRecordedTables(const QStringList& tables);  // empty: nothing recorded
    bool isRecording() const { return !recorded_.isEmpty(); }
    void setUser(const QString& user) { user_ = user; }
    const QString& user() const { return user_; }
    static QString workstation();
    // The operation the current scope's writes belong to; 0 before its first write.
    qint64 currentOperation() const { return operation_; }
    bool isServer() const { return onServer(); }
    // Runs an engine's own text as it is (a trigger, a function): the file's on the file, the
    // server's on the server, untranslated. Reported as exec reports a failure.
    [[nodiscard]] bool execNative(const QString& fileText, const QString& serverText);

    // Text at the engine boundary: 8-bit ISO 8859-1; a character above U+00FF travels as a
    // decimal character reference "&#NNN;" and is turned back when read (so do NUL and the '&'
    // of an "&#" in the text itself).
    static QByteArray narrow(const QString& text);
    static QString widen(const char* bytes);

    // One connection and one transaction for its lifetime; nested scopes become savepoints.
    // A failing statement inside fails alone; the scope commits at its end unless rolled back.
    class Scope {
    public:
        explicit Scope(Database& db = Database::instance());
        // A scope whose writes form the operation of that name (unless an outer scope named it).
        explicit Scope(const QString& operation, Database& db = Database::instance());
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        void rollback();  // undo everything since this scope began (once)
        // Ends the scope now, keeping its changes; false (after a message) when they could not
        // be saved. The scope does nothing more afterwards.
        [[nodiscard]] bool commit();
        bool isOpen() const { return active_; }

    private:
        Database& db_;
        bool active_ = false;
        bool rolledBack_ = false;
        bool named_ = false;  // this scope gave the operation its name
        int depth_ = 0;
    };
    bool inScope() const { return scopeDepth_ > 0; }

private:
    friend class Scope;
    friend class FailureWatch;
    using RowFn = void (*)(void* ctx, int argc, char** values, char** names);
    struct Run {
        int code = 0;
        QString error;
        bool opened = false;
        bool failed() const { return !opened || code != 0; }
    };
    Run run(const QByteArray& sql, const SqlValues& values, RowFn fn, void* ctx);
    Run runStatement(const QByteArray& sql, const SqlValues& values, RowFn fn, void* ctx, bool native = false);
    bool isRecordedWrite(const QByteArray& sql) const;
    bool beginOperation();
    SqlEngine* engine();
    bool openConnection(void** handle, int* code, QString* error);
    void closeConnection(void* handle);
    bool control(const QByteArray& sql);  // transaction control, never reported
    void reportExecFailure(const QString& statement, const Run& r);
    void reportSelectFailure(const Run& r);

    bool onServer() const;

    SqliteEngine* file_;
    SqlEngine* server_ = nullptr;  // made when the location is a server's address
    QString path_;
    void* scopeHandle_ = nullptr;
    int scopeDepth_ = 0;
    bool readOnly_ = false;
    bool readOnlyAccess_ = false;
    std::shared_ptr<bool> readOnlyTold_ = std::make_shared<bool>(false);
    bool unusable_ = false;
    int failures_ = 0;
    QStringList recorded_;      // lower-case names of the recorded tables
    QString user_ = QStringLiteral("User");
    QString operationName_;     // given by the outermost named scope
    qint64 operation_ = 0;      // the current scope's operation, once it wrote
    int operationDepth_ = 0;    // the scope depth at which it began
};

QString sqlName(const QString& name);
inline Database& db() { return Database::instance(); }

} // namespace kestrum
