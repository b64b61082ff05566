// The HTTP client against a loopback server that answers with the input: status lines,
// headers, lengths, redirects and bodies as a hostile or broken host may send them. First
// byte: the limits and whether the server closes after answering; the rest: the answers, one
// per request, separated by "\0\0\0". A redirect always leads back to the loopback server.
#include "support/fuzzsupport.h"

#include "partsearch/httpclient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

using namespace kestrum;

namespace {

class LoopbackServer {
public:
    LoopbackServer()
    {
        fuzz::require(server_.listen(QHostAddress::LocalHost), "the loopback server listens");
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { onRequest(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void serve(QList<QByteArray> answers, bool closeAfter)
    {
        answers_ = std::move(answers);
        closeAfter_ = closeAfter;
    }

private:
    void onRequest(QTcpSocket* s)
    {
        QByteArray& pending = requests_[s];
        pending += s->readAll();
        while (pending.contains("\r\n\r\n")) {
            pending.remove(0, pending.indexOf("\r\n\r\n") + 4);
            if (answers_.isEmpty()) {
                s->disconnectFromHost();
                return;
            }
            s->write(answers_.takeFirst());
            if (closeAfter_) {
                s->disconnectFromHost();
                return;
            }
        }
    }
    QTcpServer server_;
    QList<QByteArray> answers_;
    bool closeAfter_ = true;
    QHash<QTcpSocket*, QByteArray> requests_;
};

// Every Location header points back at the server, whatever host the input names.
QByteArray keepRedirectsHome(QByteArray answer, const QString& base)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    QByteArray head = end < 0 ? answer : answer.left(end);
    static const QRegularExpression location(QStringLiteral("(^|\\n)([ \\t]*location[ \\t]*:)[^\\r\\n]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString h = QString::fromLatin1(head);
    h.replace(location, QStringLiteral("\\1\\2 ") + base + QStringLiteral("/next"));
    head = h.toLatin1();
    return end < 0 ? head : head + answer.mid(end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::setUp();
    static LoopbackServer server;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QList<QByteArray> answers;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf(QByteArray("\0\0\0", 3), from);
        answers << keepRedirectsHome(input.mid(from, at < 0 ? -1 : at - from), server.base());
        if (at < 0 || answers.size() >= 8)
            break;
        from = at + 3;
    }
    server.serve(answers, (data[0] & 1) == 0);

    HttpLimits limits;
    limits.idleTimeoutMs = 100;
    limits.totalTimeoutMs = 400;
    limits.maxBytes = qint64(data[0] >> 1) * 64;
    const QString secret = QStringLiteral("SECRETKEY1234");
    const QUrl url(server.base() + QStringLiteral("/search?key=") + secret);

    int starts = 0;
    qint64 declared = -2, received = 0;
    bool dataBeforeStart = false;
    HttpSink sink;
    sink.start = [&](qint64 length) {
        ++starts;
        declared = length;
        return true;
    };
    sink.data = [&](QByteArrayView block) {
        dataBeforeStart = dataBeforeStart || starts == 0;
        received += block.size();
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    QtHttpClient client;  // a fresh client per input: nothing carries over, nothing outlives the application
    const HttpResult r = client.get(url, limits, sink);
    fuzz::require(clock.elapsed() < limits.totalTimeoutMs + 2000, "a request ends within its time");
    fuzz::require(starts <= 1 && !dataBeforeStart, "the body starts once, after the status");
    fuzz::require(received <= limits.maxBytes, "no more than the limit is delivered");
    fuzz::require(!r.detail.contains(secret), "the access key never appears in a message");
    if (starts == 1)
        fuzz::require(r.status >= 200 && r.status < 300, "only a success status starts the body");
    if (r.ok()) {
        fuzz::require(starts == 1, "a success delivered a body");
        // (A compressed body declares its compressed length and arrives inflated.)
        const bool encoded = input.toLower().contains("content-encoding");
        fuzz::require(declared < 0 || encoded || declared == received, "a success delivered the declared length");
    }
    return 0;
}
