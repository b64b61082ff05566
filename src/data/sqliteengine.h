#pragma once
// The file engine: the system's SQLite library, bound at run time. Statements are prepared and
// their values bound by the library; on a connection that stays open (a Database::Scope) each
// statement text is prepared once and reused.
#include "data/engine.h"

#include <QHash>
#include <QLibrary>

namespace kestrum {

class SqliteEngine : public SqlEngine {
public:
    // Binds the library (the system's when the name is empty); each missing piece is reported in
    // its own "dll error" box.
    explicit SqliteEngine(const QString& libraryName);
    ~SqliteEngine() override;

    static QString defaultLibraryName();
    bool isBound() const;

    // Connections opened from now on are for reading only: a file that is not there is not
    // created, and every write is refused (SQLITE_READONLY).
    void setOpenReadOnly(bool readOnly) { openReadOnly_ = readOnly; }
    bool open(const QString& location, void** handle, int* code, QString* error) override;
    void close(void* handle) override;
    int exec(void* handle, const QByteArray& sql, const BoundValues& values, RowFn fn, void* ctx,
             QString* error) override;

    // Statements kept prepared per connection; past this many the oldest are let go.
    static constexpr int kCachedStatements = 256;

    struct Api;

private:
    struct Cache;
    // The placeholders of the statements of a text of several.
    int countPlaceholders(void* handle, const QByteArray& sql);
    int run(void* stmt, const BoundValues& values, qsizetype& next, RowFn fn, void* ctx);
    QString errorText(void* handle, int code) const;

    QLibrary library_;
    Api* api_;
    QHash<void*, Cache*> caches_;  // per open connection
    bool openReadOnly_ = false;
};

} // namespace kestrum
