#pragma once
// The PostgreSQL engine, through libpq. One connection per process is kept open across calls
// (a server connection costs far more than opening the file); transactions are the Scope's.
#include "data/engine.h"

#include <QHash>
#include <QSet>

struct pg_conn;

namespace kestrum {

class PgEngine : public SqlEngine {
public:
    ~PgEngine() override;
    bool open(const QString& location, void** handle, int* code, QString* error) override;
    void close(void* handle) override;
    int exec(void* handle, const QByteArray& sql, const BoundValues& values, RowFn fn, void* ctx,
             QString* error) override;
    int execNative(void* handle, const QByteArray& sql, QString* error) override;

    // How many times a statement that lost a serialization conflict or a deadlock is tried again.
    static constexpr int kRetries = 5;

    // The values of a statement as libpq takes them.
    struct Params;

private:
    // A single statement inside a transaction under its own savepoint, in one trip; -1 when
    // the text cannot go that way.
    int execUnderSavepoint(pg_conn* conn, const QByteArray& sql, const Params& params, RowFn fn, void* ctx,
                           QString* error, QByteArray* state);
    int execTranslated(pg_conn* conn, const QByteArray& sql, const Params& params, RowFn fn, void* ctx, QString* error,
                       QByteArray* state);
    bool isNumeric(pg_conn* conn, const QByteArray& table, const QByteArray& column);

    pg_conn* conn_ = nullptr;
    QString location_;
    QHash<QByteArray, QSet<QByteArray>> numeric_;  // table -> its numeric columns
    bool numericRead_ = false;
};

} // namespace kestrum
