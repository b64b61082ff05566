#pragma once
// Reading a distributor's answer as text and downloading pictures and data sheets into files.
// Failures are shown to the user (never with the address's query, which holds the access key).
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrum {

struct HttpResult;

// One GET; the body decoded as UTF-8. Empty optional after a failure, which has been shown.
std::optional<QString> fetchText(const QUrl& address);

// One GET into localPath, with progress. The body goes to a temporary file beside the target,
// which replaces the target only after a 2xx status and the whole body. Failures are shown.
bool downloadFile(const QUrl& address, const QString& localPath);

// The progress bar's upper bound for a body of that length: one step per 4096 bytes, at least 16.
int downloadRange(qint64 length);
// The name a download shows in its status: the address from its last "/" on.
QString downloadName(const QString& address);

// The caption of every message of the part search.
QString partSearchCaption();
// Shows what went wrong with a request.
void reportHttpFailure(const HttpResult& result);

} // namespace kestrum
