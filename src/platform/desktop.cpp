/*
 * Routes requests for a browser, the clipboard or a file chooser to one process-wide Desktop, and
 * checks typed addresses before they get there. Until setDesktop() installs one, desktop() hands
 * out a console fallback whose openers and choosers print a line on standard error and return
 * false or an empty result. openWebAddress() passes its text through webAddressFor() and calls
 * openUrl() only when an address comes back.
 */
#include "platform/desktop.h"

#include "platform/terminaltext.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace kestrum {

namespace {
Desktop* g_desktop = nullptr;
}

Desktop& desktop()
{
    static ConsoleDesktop fallback;
    return g_desktop ? *g_desktop : fallback;
}

// The pointer is kept as given, so the object must live until another is set; nullptr brings the
// console fallback back.
void setDesktop(Desktop* d) { g_desktop = d; }

namespace {
// "kestrum: cannot ..." on standard error.
void cannot(const QString& what)
{
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    // The whole line is escaped, since the address, path or caption put into it may hold control
    // characters.
    const QByteArray line = terminalText((program.isEmpty() ? QString() : program + QStringLiteral(": ")) + what).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}
} // namespace

bool ConsoleDesktop::openUrl(const QString& url)
{
    cannot(QStringLiteral("cannot open %1 here: there is no desktop to open it with").arg(url));
    return false;
}

bool ConsoleDesktop::openFile(const QString& path)
{
    cannot(QStringLiteral("cannot open %1 here: there is no desktop to open it with").arg(path));
    return false;
}

void ConsoleDesktop::setClipboardText(const QString&)
{
    cannot(QStringLiteral("cannot copy to the clipboard here: there is no desktop clipboard"));
}

QString ConsoleDesktop::saveFileName(const FileDialogRequest& request)
{
    cannot(QStringLiteral("cannot ask for a file here (%1): name it on the command line").arg(request.caption));
    return {};
}

QString ConsoleDesktop::openFileName(const FileDialogRequest& request) { return saveFileName(request); }

QStringList ConsoleDesktop::openFileNames(const FileDialogRequest& request)
{
    // Called for its message alone; the list stays empty.
    saveFileName(request);
    return {};
}

QString ConsoleDesktop::chooseFolder(const QString& caption, const QString&)
{
    cannot(QStringLiteral("cannot ask for a folder here (%1): name it on the command line").arg(caption));
    return {};
}

QString webAddressFor(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const int colon = t.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? t.left(colon).toLower() : QString();
    const bool hasScheme = colon > 0 && !scheme.isEmpty()
        && std::all_of(scheme.begin(), scheme.end(), [](QChar c) {
               return c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-')
                   || c == QLatin1Char('.');
           })
        && (t.mid(colon + 1).startsWith(QLatin1String("//")) || scheme == QLatin1String("mailto"));
    if (!hasScheme)
        t = QStringLiteral("http://") + t;
    // Strict mode rejects malformed text instead of trying to repair it.
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString s = url.scheme().toLower();
    if (s == QLatin1String("mailto"))
        return url.path().isEmpty() ? QString() : t;
    if ((s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty())
        return t;
    return {};
}

bool openWebAddress(const QString& text)
{
    const QString address = webAddressFor(text);
    if (address.isEmpty())
        return false;
    return desktop().openUrl(address);
}

} // namespace kestrum
