#pragma once
// A small HTTP server on 127.0.0.1 (random port) that stands in for the distributors and their
// picture and data sheet hosts: recorded answers, files, and slow or broken answers.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace kestrum::test {

class StubServer : public QObject {
public:
    enum class Mode {
        Normal,     // status, headers and the whole body
        Hang,       // accepts the request and never answers
        Truncated,  // declares a longer body than it sends, then closes
        Garbage,    // answers with something that is not HTTP
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        Mode mode = Mode::Normal;
    };

    StubServer();
    QString base() const;  // "http://127.0.0.1:PORT"
    // headers: further header lines, each ending in CRLF.
    void route(const QString& path, Reply reply, const QByteArray& headers = QByteArray());
    void routeFixture(const QString& path, const QString& fixture, const QByteArray& contentType = "application/json");
    // The request targets (path and query) received, in order.
    const QStringList& requests() const { return requests_; }

private:
    void serve(class QTcpSocket* socket);
    QTcpServer server_;
    QHash<QString, Reply> routes_;
    QHash<QString, QByteArray> headers_;
    QStringList requests_;
};

QByteArray readFixture(const QString& name);

} // namespace kestrum::test
