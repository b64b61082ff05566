/*
 * Runs single GET requests through httpClient() and turns their outcome into text, a file on disk
 * or a message to the user. Both fetchText and downloadFile supply a sink for the body and look at
 * the HttpResult only after get returns. Failures of the request go through reportHttpFailure,
 * while trouble with the local file is reported by downloadFile itself.
 */
#include "partsearch/fetch.h"

#include "data/outputfile.h"
#include "partsearch/httpclient.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"

#include <QSaveFile>

#include <climits>

namespace kestrum {

namespace {
void showError(const QString& text)
{
    messageBoxUntranslated(text, partSearchCaption(), MsgButtons::Ok, MsgIcon::Error);
}
} // namespace

QString partSearchCaption() { return translate("Electronic Part Search"); }

void reportHttpFailure(const HttpResult& result)
{
    // The switch has no default, so an HttpError added later shows nothing until it gets a case
    // here.
    switch (result.error) {
    case HttpError::None:
        return;
    case HttpError::Connection: {
        QString text = translate("Internet Connection Error");
        if (!result.detail.isEmpty())
            text += QLatin1Char('\n') + result.detail;
        showError(text);
        return;
    }
    case HttpError::Timeout:
        showError(translate("The distributor did not answer in time"));
        return;
    case HttpError::TooLarge:
        showError(translate("The answer is larger than allowed"));
        return;
    case HttpError::Status:
        showError(translate("The distributor answered with HTTP status") + QLatin1Char(' ')
                  + QString::number(result.status));
        return;
    case HttpError::Incomplete:
        showError(translate("The answer ended before it was complete"));
        return;
    case HttpError::Refused:
        showError(translate("Only web addresses can be fetched"));
        return;
    case HttpError::Redirect:
        showError(translate("The distributor sent the request on too often or to an address that is not allowed"));
        return;
    }
}

std::optional<QString> fetchText(const QUrl& address)
{
    QByteArray body;
    HttpSink sink;
    sink.data = [&body](QByteArrayView block) {
        body.append(block);
        return true;
    };
    const HttpResult result = httpClient().get(address, textLimits(), sink);
    if (!result.ok()) {
        reportHttpFailure(result);
        return std::nullopt;
    }
    // Decoding waits for the whole body, because a UTF-8 character may be split between two
    // blocks.
    return QString::fromUtf8(body);
}

int downloadRange(qint64 length)
{
    // The unit must match the one used for setPosition in downloadFile. A length of 100000 gives
    // 24 steps; an unknown length of -1 gives 0 blocks and so the minimum of 16.
    const qint64 blocks = length / 4096;
    return blocks >= 16 ? int(qMin<qint64>(blocks, INT_MAX)) : 16;
}

QString downloadName(const QString& address)
{
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.mid(slash);
}

bool downloadFile(const QUrl& address, const QString& localPath)
{
    // The query is cut off before the name is taken, so an access key in it does not reach the
    // status line, nor does a "/" inside it shift the name.
    const QString name = downloadName(address.toString(QUrl::RemoveQuery | QUrl::RemoveFragment));
    progress().setStatus(translate("Opening:") + name);
    progress().pump();

    if (!outputFileUsable(localPath, translate("Download")))
        return false;
    // Until commit succeeds an existing file at localPath keeps its content; leaving the function
    // earlier discards the temporary file.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        progress().setStatus(QString());
        showError(translate("The file could not be written:") + QLatin1Char(' ') + localPath);
        return false;
    }
    qint64 written = 0;
    bool writeFailed = false;
    HttpSink sink;
    sink.start = [&](qint64 length) {
        progress().setRange(0, downloadRange(length));
        progress().setPosition(0);
        progress().setStatus(translate("Reading:") + name);
        return true;
    };
    sink.data = [&](QByteArrayView block) {
        if (file.write(block.data(), block.size()) != block.size()) {
            // A sink that returns false ends the request as HttpError::Refused, whose message
            // speaks of web addresses. This flag lets the code below name the disk as the cause
            // instead.
            writeFailed = true;
            return false;
        }
        progress().setPosition(int(qMin<qint64>(written / 4096, INT_MAX)));
        written += block.size();
        progress().pump();
        return true;
    };
    const HttpResult result = httpClient().get(address, downloadLimits(), sink);
    progress().setStatus(QString());
    if (!result.ok()) {
        file.cancelWriting();
        if (writeFailed)
            showError(translate("The file could not be written:") + QLatin1Char(' ') + localPath);
        else
            reportHttpFailure(result);
        return false;
    }
    // Data still buffered is written out and the target replaced only here, so a full disk can
    // show up this late although every write succeeded.
    if (!file.commit()) {
        showError(translate("The file could not be written:") + QLatin1Char(' ') + localPath);
        return false;
    }
    return true;
}

} // namespace kestrum
