#pragma once
// One HTTP GET at a time, run to completion on the calling thread. The body is handed to a
// sink block by block so downloads never sit in memory; every request is bounded in time and size.
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>
#include <QUrl>

#include <functional>

namespace kestrum {

struct HttpLimits {
    int idleTimeoutMs = 20000;    // no byte for this long ends the request
    int totalTimeoutMs = 120000;  // the whole request, however steadily it trickles
    qint64 maxBytes = 8 << 20;    // a larger body is refused, declared or not
};

enum class HttpError { None, Connection, Timeout, TooLarge, Status, Incomplete, Refused, Redirect };

struct HttpResult {
    HttpError error = HttpError::None;
    int status = 0;  // the HTTP status when one was received
    QString detail;  // the client's own error text, with the address's query removed
    bool ok() const { return error == HttpError::None; }
};

struct HttpSink {
    // Called once, after a 2xx status, with the declared length (-1 when unknown).
    // Returning false abandons the request (HttpError::Refused).
    std::function<bool(qint64 length)> start;
    // Called for every block received; returning false abandons the request.
    std::function<bool(QByteArrayView block)> data;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResult get(const QUrl& url, const HttpLimits& limits, HttpSink& sink) = 0;
};

// The process-wide client (not owned); a Qt Network client when none is installed.
HttpClient& httpClient();
void setHttpClient(HttpClient* client);

// Limits for answers read as text and for downloaded files; tests may change them.
HttpLimits& textLimits();
HttpLimits& downloadLimits();

// At most this many redirects are followed for one request.
inline constexpr int kMaxRedirects = 5;
// Whether a redirect from one address to the next may be followed: only to web addresses, and
// never from https down to plain http.
bool redirectAllowed(const QUrl& from, const QUrl& to);

// Removes the query (which may hold an access key) of every spelling of url from text.
QString redactAddress(const QString& text, const QUrl& url);

// The client on Qt Network: a local event loop that holds back user input while it waits.
class QtHttpClient : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    HttpResult get(const QUrl& url, const HttpLimits& limits, HttpSink& sink) override;

private:
    // One request; a redirect's target goes to redirect instead of being followed.
    HttpResult getOnce(const QUrl& url, const HttpLimits& limits, HttpSink& sink, const QElapsedTimer& total,
                       QUrl& redirect);
    struct Impl;
    Impl* d;
};

} // namespace kestrum
