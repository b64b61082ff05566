#pragma once
// Access to the one SQLite file of the data set. Every statement is text; values enter it only
// through sqlText(), names only through sqlName(). Outside a Scope each call opens and closes
// the file; inside one, the calls share one connection and one transaction.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrum {

class SqlEngine;

// The rows of a query, every column included (the first one too).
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

    // All result rows as one text: per row the values each followed by "|" (the first one only
    // when joinColumns); a NULL first value adds nothing. Empty on no rows or failure.
    QString queryText(const QString& statement, bool joinColumns = false);
    // Runs a statement whose rows are not wanted (a write, a schema change); false when it
    // failed, reported as queryText reports it.
    [[nodiscard]] bool exec(const QString& statement);
    // Rows into three lists: ids (first column) into firstColumn, the other columns row-major
    // into values, their names into columnNames. The lists grow when too small; entries past
    // the delivered rows keep what they held. Returns the rows delivered, or -1 when the file
    // could not be opened (reported, lists untouched).
    int queryTable(QStringList& columnNames, QStringList& values, QStringList& firstColumn,
                   const QString& statement);
    // The same rows as one structure; failures reported as queryTable reports them.
    [[nodiscard]] QueryRows select(const QString& statement);
    // Streams the rows of a large read without collecting them: each row's values as the file
    // holds them (8-bit, NULL as nullptr; pass a value through widen() for its text). The column
    // names arrive once, with the first row. Failures reported as select() reports them.
    using RowVisitor = std::function<void(int count, const char* const* values, const char* const* names)>;
    [[nodiscard]] bool forEachRow(const QString& statement, const RowVisitor& visit);

    int rowCount = 0;     // rows delivered by the last queryTable
    int columnCount = 0;  // columns after the first in the last queryTable

    // Whether the last call failed (statement error or file not opened). For queryText, whose
    // empty text cannot say it; new code takes the status with the result (exec, select).
    bool lastFailed() const { return lastFailed_; }
    // Failed statements (and failed commits) since the object was made: an operation compares
    // the count before and after to learn whether any of its writes failed.
    int failureCount() const { return failures_; }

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
        int depth_ = 0;
    };
    bool inScope() const { return scopeDepth_ > 0; }

    struct Engine;

private:
    friend class Scope;
    struct Run {
        int code = 0;
        QString error;
        bool opened = false;
    };
    using RowFn = void (*)(void* ctx, int argc, char** values, char** names);
    Run run(const QByteArray& sql, RowFn fn, void* ctx);
    bool openConnection(void** handle, int* code, QString* error);
    void closeConnection(void* handle);
    void reportTextFailure(const QString& statement, const Run& r);
    bool execRaw(const char* sql);

    bool onServer() const;

    Engine* engine_;
    SqlEngine* server_ = nullptr;  // made when the location is a server's address
    QString path_;
    void* scopeHandle_ = nullptr;
    int scopeDepth_ = 0;
    bool lastFailed_ = false;
    bool readOnly_ = false;
    bool unusable_ = false;
    int failures_ = 0;
};

QString sqlText(const QString& value);
QString sqlName(const QString& name);
inline Database& db() { return Database::instance(); }

} // namespace kestrum
