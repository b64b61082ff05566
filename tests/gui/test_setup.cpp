// The Setup dialog: what it shows, what OK stores, and a change of data location opening the
// newly chosen data set in the main window.
#include "shell/assemblytreeview.h"
#include "shell/graphicbutton.h"
#include "shell/gridpane.h"
#include "shell/imagemenu.h"
#include "shell/setupdialog.h"
#include "shell/setupstore.h"
#include "shell/splash.h"
#include "shell/vennicdlg.h"
#include "shellfixture.h"

#include "data/appdata.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/usersettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

class SetupTest : public test::DataStoreTest {
protected:
    void TearDown() override
    {
        desktop().nextChoices.clear();
        desktop().opened.clear();
        test::DataStoreTest::TearDown();
    }
    static void click(CGraphicButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); }
    QString param(const char* key) { return getGlobalParam(QString::fromLatin1(key)); }
};

TEST_F(SetupTest, OpensWithTheStoredValuesAndTheKeyMasked)
{
    setGlobalParam(QStringLiteral("NewarkAPIKey"), QStringLiteral("nw-key"));
    setGlobalParam(QStringLiteral("OctapartAPIKey"), QStringLiteral("oc-key"));
    kestrum::Setup dlg;
    EXPECT_EQ(dlg.edit(1037)->text(), QStringLiteral("My Company"));
    EXPECT_EQ(dlg.combo(1030)->currentText(), QStringLiteral("USD"));
    EXPECT_EQ(dlg.combo(1030)->count(), 7);
    EXPECT_EQ(dlg.edit(1041)->text(), QStringLiteral("ORD"));
    EXPECT_EQ(dlg.edit(1040)->text(), QStringLiteral("PO"));
    EXPECT_EQ(dlg.edit(1059)->text(), QStringLiteral("CO"));
    EXPECT_EQ(dlg.edit(1045)->text(), appData().dataFolder);
    EXPECT_EQ(dlg.edit(1043)->text(), QStringLiteral("User"));
    EXPECT_EQ(dlg.combo(1044)->count(), 8);
    EXPECT_EQ(dlg.combo(1044)->itemText(4), QStringLiteral("Deutsch"));
    EXPECT_EQ(dlg.combo(1046)->currentText(), QStringLiteral("Newark"));

    QLineEdit* key = dlg.edit(1048);
    EXPECT_EQ(key->text(), QStringLiteral("nw-key"));
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    auto* reveal = dlg.findChild<QAction*>(QStringLiteral("revealKey"));
    ASSERT_NE(reveal, nullptr);
    reveal->trigger();
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);

    key->setText(QStringLiteral("typed, not saved"));
    dlg.combo(1046)->setCurrentText(QStringLiteral("Octopart"));
    EXPECT_EQ(key->text(), QStringLiteral("oc-key"));
}

TEST_F(SetupTest, OkStoresEveryValue)
{
    kestrum::Setup dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto type = [&](int id, const char* text) { dlg.edit(id)->setText(QString::fromUtf8(text)); };
    type(1043, "Ana");
    type(1037, "Ferro Électronique");
    type(1051, "4 rue des Forges");
    type(1057, "France");
    type(1053, "+33 1 55 00 00 00");
    type(1055, "+33 1 55 00 00 01");
    type(1041, "BO");
    type(1040, "ACH");
    type(1059, "CDE");
    dlg.combo(1030)->setCurrentText(QStringLiteral("EUR"));
    dlg.combo(1046)->setCurrentText(QStringLiteral("Octopart"));
    type(1048, "secret-oc");
    type(1091, "/srv/shop-files/");
    dlg.combo(1044)->setCurrentIndex(1);
    click(dlg.button(1));

    // The files folder of a server database is kept; the data, a file here, stays open.
    EXPECT_FALSE(dlg.locationChanged());
    EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kSharedFilesKey)), QStringLiteral("/srv/shop-files"));
    EXPECT_EQ(param("CompanyName"), QStringLiteral("Ferro Électronique"));
    EXPECT_EQ(param("Address"), QStringLiteral("4 rue des Forges"));
    EXPECT_EQ(param("Country"), QStringLiteral("France"));
    EXPECT_EQ(param("Phone"), QStringLiteral("+33 1 55 00 00 00"));
    EXPECT_EQ(param("Fax"), QStringLiteral("+33 1 55 00 00 01"));
    EXPECT_EQ(param("Currency"), QStringLiteral("EUR"));
    EXPECT_EQ(appData().currencyCode, QStringLiteral("EUR"));
    EXPECT_EQ(param("ORDERPREFIX"), QStringLiteral("BO"));
    EXPECT_EQ(param("POPREFIX"), QStringLiteral("ACH"));
    EXPECT_EQ(param("COPREFIX"), QStringLiteral("CDE"));
    EXPECT_EQ(param("SearchService"), QStringLiteral("Octopart"));
    EXPECT_EQ(param("OctapartAPIKey"), QStringLiteral("secret-oc"));
    EXPECT_TRUE(param("NewarkAPIKey").isEmpty());
    EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kUserNameKey)), QStringLiteral("Ana"));
    EXPECT_EQ(appData().userName, QStringLiteral("Ana"));
    EXPECT_EQ(param("UserList"), QStringLiteral("Ana"));
    EXPECT_EQ(UserSettings::readInt(QString::fromLatin1(kLanguageKey)), 1);
    EXPECT_EQ(language().index(), 1);
    // The company is kept as a vendor, with the dialog's details.
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 1);
    const QueryRows vendor = db().select(QStringLiteral("Select [Vendor],[Address],[Phone],[Fax],[Country],[User] from VENDOR"));
    ASSERT_EQ(vendor.size(), 1);
    EXPECT_EQ(vendor.rows[0], QStringList({QStringLiteral("Ferro Électronique"), QStringLiteral("4 rue des Forges"),
                                           QStringLiteral("+33 1 55 00 00 00"), QStringLiteral("+33 1 55 00 00 01"),
                                           QStringLiteral("France"), QStringLiteral("Ana")}));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The provider shown and its key are read alike, whatever the letter case of the stored service;
// OK with nothing changed leaves the service and both keys as they were.
TEST_F(SetupTest, StoredServiceInAnotherCaseShowsTheProviderItSelects)
{
    struct Case {
        const char* stored;
        const char* shown;
        const char* key;
    } cases[] = {{"newark", "Octopart", "oc-key"}, {"Newark", "Newark", "nw-key"}, {"OCTOPART", "Octopart", "oc-key"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setGlobalParam(QStringLiteral("SearchService"), QLatin1String(c.stored));
        setGlobalParam(QStringLiteral("NewarkAPIKey"), QStringLiteral("nw-key"));
        setGlobalParam(QStringLiteral("OctapartAPIKey"), QStringLiteral("oc-key"));
        kestrum::Setup dlg;
        EXPECT_EQ(dlg.combo(1046)->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(dlg.edit(1048)->text(), QLatin1String(c.key));
        click(dlg.button(1));
        EXPECT_EQ(param("SearchService"), QLatin1String(c.stored));
        EXPECT_EQ(param("NewarkAPIKey"), QStringLiteral("nw-key"));
        EXPECT_EQ(param("OctapartAPIKey"), QStringLiteral("oc-key"));
    }
}

TEST_F(SetupTest, UsersAreListedOnceAndTheCompanyVendorIsNotDoubled)
{
    for (const char* user : {"Ana", "bob", "ANA", "Bob"}) {
        kestrum::Setup dlg;
        dlg.edit(1043)->setText(QString::fromLatin1(user));
        dlg.edit(1037)->setText(QStringLiteral("my company"));  // other letter case than the first time
        click(dlg.button(1));
    }
    EXPECT_EQ(param("UserList"), QStringLiteral("ANA,BOB"));
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 1);
}

TEST_F(SetupTest, CancelStoresNothing)
{
    kestrum::Setup dlg;
    dlg.edit(1037)->setText(QStringLiteral("Changed Ltd"));
    click(dlg.button(2));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(param("CompanyName"), QStringLiteral("My Company"));
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 0);
}

TEST_F(SetupTest, HelpButtonOpensTheSetupPage)
{
    kestrum::Setup dlg;
    click(dlg.button(9));
    ASSERT_EQ(desktop().opened.size(), 1);
    EXPECT_TRUE(desktop().opened[0].endsWith(QStringLiteral("help/setup.html")));
}

TEST_F(SetupTest, LabelsAreTranslated)
{
    language().load(4);
    kestrum::Setup dlg;
    EXPECT_EQ(dlg.windowTitle(), translate("Setup"));
    EXPECT_NE(dlg.windowTitle(), QStringLiteral("Setup"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("1036"))->text(), QStringLiteral("Firma"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("1060"))->text(), QStringLiteral("Währung"));
}

TEST_F(SetupTest, ChangingTheLocationOpensTheNewDataSetInTheMainWindow)
{
    // A second data set with its own assembly and its own user column.
    const QString other = tmp.path() + QStringLiteral("/other");
    resolveDataLocation(appData(), other);
    initSchema(appData());
    setGlobalParam(QStringLiteral("USERCOLUMNS"), QStringLiteral("PART,Shelf,Text"));
    initSchema(appData());
    sql(QStringLiteral("Insert into PART ([Part #],[Type]) values ('GEARBOX-7','Assembly')"));
    resolveDataLocation(appData(), location);
    initSchema(appData());
    ASSERT_FALSE(appData().table(QStringLiteral("PART"))->hasColumn(QStringLiteral("Shelf")));

    VennicDlg main(location);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.tree()->topLevelItemCount(), 0);

    bool sawSetup = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<kestrum::Setup*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        sawSetup = true;
        desktop().nextChoices = {other};
        click(dlg->button(7891));
        EXPECT_EQ(dlg->edit(1045)->text(), other);
        click(dlg->button(1));
    });
    CImageMenu* menu = main.imageMenu();
    menu->grab();
    const QPoint at(menu->itemLeft(10) + 5 + menu->items()[10].width / 2, 60);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);

    ASSERT_TRUE(sawSetup);
    EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kDataLocationKey)), other);
    EXPECT_EQ(appData().dataFolder, other + QStringLiteral("/Kestrum"));
    EXPECT_EQ(db().path(), other + QStringLiteral("/Kestrum/BOM.db"));
    EXPECT_TRUE(appData().table(QStringLiteral("PART"))->hasColumn(QStringLiteral("Shelf")));
    ASSERT_EQ(main.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(main.tree()->topLevelItem(0)->text(0), QStringLiteral("GEARBOX-7"));
    EXPECT_EQ(main.grid()->currentAssembly(), QStringLiteral("GEARBOX-7"));
}

TEST_F(SetupTest, SetupWithTheLocationUnchangedKeepsTheDataSetOpen)
{
    test::loadDemoData();
    VennicDlg main(location);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTreeWidgetItem* before = main.tree()->topLevelItem(0);
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<kestrum::Setup*>(QApplication::activeModalWidget()))
            click(dlg->button(1));
    });
    CImageMenu* menu = main.imageMenu();
    menu->grab();
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->itemLeft(10) + 5 + menu->items()[10].width / 2, 60));
    EXPECT_EQ(main.tree()->topLevelItem(0), before);  // the tree was not rebuilt
    EXPECT_TRUE(UserSettings::readText(QString::fromLatin1(kDataLocationKey)).isEmpty());
}

TEST_F(SetupTest, TheFolderTextStandsForALocation)
{
    const QString other = tmp.path() + QStringLiteral("/other");
    QDir().mkpath(other + QStringLiteral("/Kestrum"));
    QFile(other + QStringLiteral("/Kestrum/BOM.db")).open(QIODevice::WriteOnly);
    const QString folder = appData().dataFolder;
    struct Case { QString text; QString location; };
    const Case cases[] = {
        {folder, QString()},                                                    // unchanged
        {folder + QStringLiteral("/"), QString()},                              // the same folder
        {QStringLiteral(" ") + folder, QString()},
        {other, other},                                                         // a chosen location
        {other + QStringLiteral("/Kestrum"), other},                            // another data folder
        {tmp.path() + QStringLiteral("/new/Kestrum"), tmp.path() + QStringLiteral("/new/Kestrum")},
        {QStringLiteral(" postgresql://shop@db:5432/kestrum?sslmode=require "), QStringLiteral("postgresql://shop@db:5432/kestrum?sslmode=require")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenLocation(c.text), c.location) << c.text.toStdString();
}

TEST(Splash, StartUpSplashClosesByItselfAndTheAboutBoxWaitsForOk)
{
    CSplash start(true);
    EXPECT_TRUE(start.hasTimer());
    start.show();
    QTRY_VERIFY_WITH_TIMEOUT(!start.isVisible(), 5000);

    CSplash about(false);
    EXPECT_FALSE(about.hasTimer());
    about.show();
    QTest::qWait(50);
    EXPECT_TRUE(about.isVisible());
    QTest::mouseClick(about.okButton(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace

// A data location whose database cannot be used: one question naming the file and the reason,
// Setup to choose another location, and the main window opens on that one.
TEST_F(SetupTest, UnusableDatabaseAsksOnceAndSetupChoosesAnother)
{
    const QString bad = tmp.path() + QStringLiteral("/bad");
    QDir().mkpath(bad + QStringLiteral("/Kestrum/BOM.db"));  // a folder where the file should be
    const QString other = tmp.path() + QStringLiteral("/other");
    prompts.clear();
    prompts.script({MsgAnswer::Yes});
    bool sawSetup = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<kestrum::Setup*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        sawSetup = true;
        desktop().nextChoices = {other};
        click(dlg->button(7891));
        click(dlg->button(1));
    });
    VennicDlg main(bad);
    EXPECT_TRUE(sawSetup);
    ASSERT_EQ(prompts.messages().size(), 1) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.texts()[0].contains(QDir::toNativeSeparators(bad + QStringLiteral("/Kestrum/BOM.db"))));
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("Setup")));
    EXPECT_EQ(db().path(), other + QStringLiteral("/Kestrum/BOM.db"));
    EXPECT_FALSE(db().isUnusable());
    EXPECT_EQ(appData().tables.size(), 9);
}
