/*
 * Serves canned HTTP answers on the loopback address. Once a request's headers are complete, its
 * target is logged and its path is looked up among the routes. Everything is driven by Qt signals,
 * so the server answers only while its thread runs an event loop.
 */
#include "support/stubserver.h"

#include "support/testenv.h"

#include <QFile>
#include <QTcpSocket>

namespace kestrum::test {

QByteArray readFixture(const QString& name)
{
    QFile f(testDataPath(QStringLiteral("partsearch/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

StubServer::StubServer()
{
    // Port 0 lets the system pick a free port, so base() has a usable address only after this.
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString StubServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void StubServer::route(const QString& path, Reply reply, const QByteArray& headers)
{
    routes_.insert(path, std::move(reply));
    headers_.insert(path, headers);
}

void StubServer::routeFixture(const QString& path, const QString& fixture, const QByteArray& contentType)
{
    route(path, Reply{200, readFixture(fixture).replace("$STUB", base().toLatin1()), contentType, Mode::Normal});
}

void StubServer::serve(QTcpSocket* socket)
{
    // A request may arrive in pieces, so they are gathered on the socket until the blank line that
    // ends the headers. The answered flag limits a connection to one answer.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // "GET /a?x=1 HTTP/1.1" is logged as /a?x=1 and matched as /a.
    const QString target = QString::fromLatin1(request.left(request.indexOf("\r\n")).split(' ').value(1));
    requests_ << target;
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    const Reply reply = routes_.value(path, Reply{404, "not found", "text/plain", Mode::Normal});
    switch (reply.mode) {
    case Mode::Hang:
        // The socket stays open, so the client has to end the wait itself.
        return;
    case Mode::Garbage:
        socket->write("this is not an answer\r\n\r\n");
        socket->disconnectFromHost();
        return;
    case Mode::Normal:
    case Mode::Truncated:
        break;
    }
    // In Truncated mode a body of 200 bytes is announced as 1200.
    const qint64 declared = reply.body.size() + (reply.mode == Mode::Truncated ? 1000 : 0);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n" + headers_.value(path);
    head += "Content-Length: " + QByteArray::number(declared) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

} // namespace kestrum::test
