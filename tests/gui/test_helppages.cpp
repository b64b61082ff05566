// The help pages as the program finds them beside itself: every page reachable from the index,
// every link leading to a page that is there, every page dressed by the one style sheet.
#include "mainwindow/mainwindow.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "shell/helpkey.h"
#include "shell/setupdialog.h"
#include "support/testenv.h"
#include "views/attachmentsdialog.h"
#include "views/createorderdialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace Qt::StringLiterals;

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
    static const QRegularExpression href(u"href=\"([^\"#:]+)(#[^\"]*)?\""_s);
    for (auto it = href.globalMatch(html); it.hasNext();)
        links.insert(it.next().captured(1));
    return links;
}

} // namespace

TEST(HelpPages, EveryPageIsLinkedFromTheIndexAndEveryLinkLeadsToAPage)
{
    const QDir help(QFileInfo(helpPagePath(QString())).absolutePath());
    const QStringList pages = help.entryList({u"*.html"_s}, QDir::Files);
    ASSERT_GE(pages.size(), 10) << help.path().toStdString();

    const QSet<QString> fromIndex = linksOf(read(help.filePath(u"index.html"_s)));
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
    QStringList topics = helpTopics();
    topics << u"setup"_s << u"import"_s;
    for (const QString& topic : topics)
        EXPECT_TRUE(QFile::exists(helpPagePath(topic))) << topic.toStdString();
}

class HelpKeyTest : public test::DataStoreTest {
protected:
    void TearDown() override
    {
        test::recordingDesktop().opened.clear();
        test::DataStoreTest::TearDown();
    }
    // F1 pressed in a control of a window: the page opened, relative to the help folder.
    QString pressF1(QWidget* control)
    {
        const qsizetype before = test::recordingDesktop().opened.size();
        QTest::keyClick(control, Qt::Key_F1);
        if (test::recordingDesktop().opened.size() != before + 1)
            return u"(nothing opened)"_s;
        return test::recordingDesktop().opened.last().mid(programFolder().size());
    }
};

TEST_F(HelpKeyTest, F1OpensThePageOfTheWindowItIsPressedIn)
{
    MainWindow main(location);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(pressF1(&main), u"help/index.html"_s);

    kestrum::SetupDialog setup(&main);
    setup.show();
    EXPECT_EQ(pressF1(setup.edit(u"companyEdit"_s)), u"help/setup.html"_s);
    CreateOrderDialog order(&main);
    order.show();
    EXPECT_EQ(pressF1(order.countEdit()), u"help/orders.html"_s);
    AttachmentsDialog files(QString(), false, &main);
    files.show();
    EXPECT_EQ(pressF1(files.list()), u"help/attachments.html"_s);
    QPrintPreviewDialog preview(&main);
    EXPECT_EQ(helpTopicOf(&preview), u"printing"_s);
    // With a modifier it is not the help key.
    const qsizetype before = test::recordingDesktop().opened.size();
    QTest::keyClick(order.countEdit(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(test::recordingDesktop().opened.size(), before);
}
