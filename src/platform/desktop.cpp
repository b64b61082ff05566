#include "platform/desktop.h"

#include <QUrl>

namespace kestrum {

namespace {
Desktop* g_desktop = nullptr;
}

Desktop& desktop()
{
    static Desktop fallback;
    return g_desktop ? *g_desktop : fallback;
}

void setDesktop(Desktop* d) { g_desktop = d; }

bool Desktop::openUrl(const QString& url)
{
    opened << url;
    return true;
}

bool Desktop::openFile(const QString& path)
{
    opened << path;
    return true;
}

void Desktop::setClipboardText(const QString& text) { clipboard = text; }
QString Desktop::clipboardText() const { return clipboard; }

QString Desktop::saveFileName(const FileDialogRequest&)
{
    return nextChoices.isEmpty() ? QString() : nextChoices.takeFirst();
}

QString Desktop::openFileName(const FileDialogRequest&)
{
    return nextChoices.isEmpty() ? QString() : nextChoices.takeFirst();
}

QStringList Desktop::openFileNames(const FileDialogRequest&)
{
    if (nextChoices.isEmpty())
        return {};
    return nextChoices.takeFirst().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Desktop::chooseFolder(const QString&, const QString&)
{
    return nextChoices.isEmpty() ? QString() : nextChoices.takeFirst();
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
