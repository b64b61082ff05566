#pragma once
// The engine under Database: it opens a connection for a data location, runs statement texts
// (8-bit, several may follow each other) with their values bound to the placeholders, handing
// each result row to a callback, and closes. The file engine binds the system's SQLite library at
// run time; the server engine speaks to PostgreSQL through libpq.
#include "data/sqlvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrum {

// A value as it reaches an engine: a text already narrowed to the engine's 8-bit form.
struct BoundValue {
    SqlValue::Kind kind = SqlValue::Kind::Null;
    QByteArray text;
    qint64 integer = 0;
    double real = 0.0;
};
using BoundValues = QList<BoundValue>;

class SqlEngine {
public:
    using RowFn = void (*)(void* ctx, int argc, char** values, char** names);
    virtual ~SqlEngine() = default;
    // A connection for the location; on failure code and error say why (never a password).
    virtual bool open(const QString& location, void** handle, int* code, QString* error) = 0;
    virtual void close(void* handle) = 0;
    // Runs the statement text, binding the values to its placeholders ("?") in order; 0 when it
    // succeeded, otherwise a code with its error. A text whose placeholders do not match the
    // values in number runs nothing and fails.
    virtual int exec(void* handle, const QByteArray& sql, const BoundValues& values, RowFn fn, void* ctx,
                     QString* error) = 0;
    // The engine's own text, as it is (the file engine has only its own).
    virtual int execNative(void* handle, const QByteArray& sql, QString* error)
    {
        return exec(handle, sql, {}, nullptr, nullptr, error);
    }
};

// Whether a data location names a database server (a connection address) rather than a folder.
bool isServerLocation(const QString& location);
// The location as it may be shown: any password in it replaced.
QString displayLocation(const QString& location);
// A text (an error of the server's client library, a message) with any password of the
// location replaced by "***" and the location itself by its shown form.
QString withoutPasswords(QString text, const QString& location);

} // namespace kestrum
