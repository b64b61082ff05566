/*
 * Performs blocking GET requests on Qt Network and passes each body on in blocks.
 * QtHttpClient::get loops over redirect hops, and getOnce runs one hop: it waits in a local event
 * loop, judges the status once the headers are there, then drains the body into the sink. One
 * timer spans all hops, whereas the size limit is counted per hop. Callers reach the client and
 * its limits through process-wide accessors, which hand out shared, changeable state without
 * locking.
 */
#include "partsearch/httpclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace kestrum {

namespace {
HttpClient* g_client = nullptr;

// A reply is aborted and released when the request ends, however it ends.
struct ReplyDeleter {
    void operator()(QNetworkReply* r) const
    {
        // abort() emits finished, so the connections are cut first; otherwise the signal would
        // reach a receiver while the request is being torn down.
        r->disconnect();
        r->abort();
        delete r;
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

bool isSuccess(int status) { return status >= 200 && status < 300; }
} // namespace

HttpClient& httpClient()
{
    static QtHttpClient qtClient;
    // An installed client takes precedence and must outlive its use, since only the pointer is
    // kept. Passing null to setHttpClient brings the Qt client back.
    return g_client ? *g_client : qtClient;
}

void setHttpClient(HttpClient* client) { g_client = client; }

HttpLimits& textLimits()
{
    static HttpLimits limits;
    return limits;
}

HttpLimits& downloadLimits()
{
    // The values are 20 seconds without data, 10 minutes in total and 256 MiB (256 shifted left by
    // 20 bits).
    static HttpLimits limits{20000, 600000, qint64(256) << 20};
    return limits;
}

QString redactAddress(const QString& text, const QUrl& url)
{
    if (!url.hasQuery())
        return text;
    const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    QString out = text;
    // Whole addresses are replaced first, while they can still be found; the pass over the bare
    // query then catches text that quotes only that part.
    for (const QString& spelling : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()})
        out.replace(spelling, bare);
    // Whatever spelling the client used, no part of the query survives.
    for (const QString& q : {url.query(QUrl::FullyEncoded), url.query(QUrl::FullyDecoded), url.query()}) {
        if (!q.isEmpty())
            out.replace(q, QStringLiteral("..."));
    }
    return out;
}

struct QtHttpClient::Impl {
    std::unique_ptr<QNetworkAccessManager> manager;
};

QtHttpClient::QtHttpClient() : d(new Impl) {}
QtHttpClient::~QtHttpClient()
{
    // The manager may outlive the application object at exit; let it go without cleanup then.
    if (d->manager && !QCoreApplication::instance())
        (void)d->manager.release();
    delete d;
}

bool redirectAllowed(const QUrl& from, const QUrl& to)
{
    const QUrl next = from.resolved(to);
    const QString scheme = next.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme == QLatin1String("http"));
}

HttpResult QtHttpClient::get(const QUrl& url, const HttpLimits& limits, HttpSink& sink)
{
    // Redirects are followed here, one request per hop, so that each hop is checked and the
    // time limit covers them all.
    QElapsedTimer total;
    total.start();
    QUrl current = url;
    for (int hop = 0;; ++hop) {
        QUrl next;
        HttpResult result = getOnce(current, limits, sink, total, next);
        // An empty target means the hop was final, whether it succeeded or failed. It has to be
        // tested before the result is used, because a redirect comes back from getOnce with no
        // error set.
        if (next.isEmpty())
            return result;
        // With kMaxRedirects at 5, hops 0 to 4 may each lead on; a redirect answered to hop 5, the
        // sixth request, ends with an error.
        if (hop >= kMaxRedirects || !redirectAllowed(current, next)) {
            result.error = HttpError::Redirect;
            return result;
        }
        current = current.resolved(next);
    }
}

HttpResult QtHttpClient::getOnce(const QUrl& url, const HttpLimits& limits, HttpSink& sink, const QElapsedTimer& total,
                                 QUrl& redirect)
{
    HttpResult result;
    // Only web addresses: an answer must never make us read local files or other schemes.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        result.error = HttpError::Refused;
        return result;
    }
    // The manager belongs to the thread that makes the first request, so later requests have to
    // come from that thread as well.
    if (!d->manager)
        d->manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    // Left to itself Qt may follow redirects internally, which would bypass redirectAllowed and
    // the hop count.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ReplyPtr reply(d->manager->get(request));
    // The bounded buffer makes a slow sink hold back the network instead of letting the body pile
    // up in memory.
    reply->setReadBufferSize(256 * 1024);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    bool idleExpired = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        idleExpired = true;
        loop.quit();
    });
    bool started = false;
    qint64 declared = -1;
    qint64 received = 0;
    for (;;) {
        // Waiting is skipped when data or the end is already there: a signal that arrived while
        // the loop was not running has quit nothing and will not be repeated.
        if (!reply->isFinished() && reply->bytesAvailable() == 0) {
            const qint64 left = limits.totalTimeoutMs - total.elapsed();
            // The wait is the shorter of the idle limit and what remains of the total, so 20000
            // with 5000 left gives 5000. The lower bound of 1 keeps an overrun total from
            // producing a negative interval.
            idle.start(int(qMax<qint64>(1, qMin<qint64>(limits.idleTimeoutMs, left))));
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            idle.stop();
            if (idleExpired || total.elapsed() >= limits.totalTimeoutMs) {
                result.error = HttpError::Timeout;
                return result;
            }
        }
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!started && statusAttr.isValid()) {
            result.status = statusAttr.toInt();
            const QByteArray location = reply->rawHeader("Location");
            // A 3xx without a Location, such as 304, is not a redirect and falls through to the
            // status error below.
            if (result.status >= 300 && result.status < 400 && !location.isEmpty()) {
                redirect = QUrl::fromEncoded(location);
                // Without this error get would take the empty target for a finished, successful
                // request.
                if (redirect.isEmpty())
                    result.error = HttpError::Redirect;
                return result;
            }
            if (!isSuccess(result.status)) {
                result.error = HttpError::Status;
                return result;
            }
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            declared = length.isValid() ? length.toLongLong() : -1;
            // A declared size is refused before sink.start runs; an unknown length of -1 passes
            // and is caught by the count of received bytes.
            if (declared > limits.maxBytes) {
                result.error = HttpError::TooLarge;
                return result;
            }
            started = true;
            if (sink.start && !sink.start(declared)) {
                result.error = HttpError::Refused;
                return result;
            }
        } else if (!started && reply->bytesAvailable() > 0) {
            result.error = HttpError::Connection;  // a body without an HTTP status line
            return result;
        }
        while (started && reply->bytesAvailable() > 0) {
            const QByteArray block = reply->read(qMin<qint64>(reply->bytesAvailable(), 64 * 1024));
            received += block.size();
            // The count covers what Qt hands over, so a compressed body is measured inflated. The
            // block that crosses the limit never reaches the sink.
            if (received > limits.maxBytes) {
                result.error = HttpError::TooLarge;
                return result;
            }
            if (sink.data && !sink.data(block)) {
                result.error = HttpError::Refused;
                return result;
            }
        }
        // A reply that finished without any status line must also end here, or the loop would spin
        // with nothing left to wait for.
        if (reply->isFinished() && (reply->bytesAvailable() == 0 || !started)) {
            if (reply->error() != QNetworkReply::NoError || !started) {
                // Once a 2xx status was seen the sink may already hold part of the body, so the
                // failure counts as incomplete and not as a failed connection.
                result.error = started ? HttpError::Incomplete : HttpError::Connection;
                result.detail = redactAddress(reply->errorString(), url);
            } else if (declared >= 0 && received != declared && !reply->hasRawHeader("Content-Encoding")) {
                // (A compressed body declares its compressed length; Qt hands it over inflated.)
                result.error = HttpError::Incomplete;
            }
            return result;
        }
    }
}

} // namespace kestrum
