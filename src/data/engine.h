#pragma once
// The engine under Database: it opens a connection for a data location, runs statement texts
// (8-bit, several may follow each other) handing each result row to a callback, and closes.
// The file engine is bound from its shared library inside Database; the server engine is here.
#include <QByteArray>
#include <QString>

namespace kestrum {

class SqlEngine {
public:
    using RowFn = void (*)(void* ctx, int argc, char** values, char** names);
    virtual ~SqlEngine() = default;
    // A connection for the location; on failure code and error say why (never a password).
    virtual bool open(const QString& location, void** handle, int* code, QString* error) = 0;
    virtual void close(void* handle) = 0;
    // Runs the statement text; 0 when it succeeded, otherwise a code with its error.
    virtual int exec(void* handle, const QByteArray& sql, RowFn fn, void* ctx, QString* error) = 0;
};

// Whether a data location names a database server (a connection address) rather than a folder.
bool isServerLocation(const QString& location);
// The location as it may be shown: any password in it replaced.
QString displayLocation(const QString& location);

} // namespace kestrum
