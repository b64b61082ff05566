// The help pages as the program finds them beside itself: every page reachable from the index,
// every link leading to a page that is there, every page dressed by the one style sheet.
#include "platform/language.h"
#include "shell/vennic.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The local pages a page links to (addresses with a scheme or an anchor only are left out).
QSet<QString> linksOf(const QString& html)
{
    QSet<QString> links;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        links.insert(it.next().captured(1));
    return links;
}

} // namespace

TEST(HelpPages, EveryPageIsLinkedFromTheIndexAndEveryLinkLeadsToAPage)
{
    const QDir help(QFileInfo(helpPagePath(QString())).absolutePath());
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), 10) << help.path().toStdString();

    const QSet<QString> fromIndex = linksOf(read(help.filePath(QStringLiteral("index.html"))));
    for (const QString& page : pages) {
        const QString html = read(help.filePath(page));
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        if (page != QLatin1String("index.html")) {
            EXPECT_TRUE(fromIndex.contains(page)) << page.toStdString() << " is not linked from the index";
        }
        for (const QString& link : linksOf(html))
            EXPECT_TRUE(QFile::exists(help.filePath(link))) << page.toStdString() << " links to missing " << link.toStdString();
        EXPECT_TRUE(html.contains(QLatin1String("<link rel=\"stylesheet\" href=\"style.css\">"))) << page.toStdString();
        EXPECT_TRUE(html.contains(QLatin1String("<title>"))) << page.toStdString();
    }
    // The windows that open a page of their own find it.
    for (const char* topic : {"setup", "import"})
        EXPECT_TRUE(QFile::exists(helpPagePath(QString::fromLatin1(topic)))) << topic;
}
