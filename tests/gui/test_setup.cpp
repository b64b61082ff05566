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

using namespace Qt::StringLiterals;

using namespace kestrum;

namespace {

// Drives the Setup dialog through its numbered controls and checks what ends up in the global
// parameters, the user settings, the application data and the VENDOR table. Most tests build the
// dialog directly, fill it and click a button, without running it modally. Those that go through
// the main window queue a zero timer first, because the dialog then runs modally inside the click
// or the constructor that opens it, and the timer's lambda has to operate and close it. Folder
// choices and opened pages go through a recording desktop shared between tests, so the fixture
// empties it after each one. The splash test stands apart and needs no data store.
class SetupTest : public test::DataStoreTest {
protected:
    void TearDown() override
    {
        // The recording desktop outlives the test, so a folder choice that was not used up would
        // answer a picker in the next one.
        test::recordingDesktop().nextChoices.clear();
        test::recordingDesktop().opened.clear();
        test::DataStoreTest::TearDown();
    }
    // The point is fixed near the top left corner; without one, QTest would click the centre of
    // the widget.
    static void click(CGraphicButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); }
    QString param(const char* key) { return getGlobalParam(QString::fromLatin1(key)); }
};

TEST_F(SetupTest, OpensWithTheStoredValuesAndTheKeyMasked)
{
    // The two keys differ so that the key field shows which provider it was read for. The
    // parameter name is spelled OctapartAPIKey while the service text is Octopart, and each must
    // be used exactly so.
    EXPECT_TRUE(setGlobalParam(u"NewarkAPIKey"_s, u"nw-key"_s));
    EXPECT_TRUE(setGlobalParam(u"OctapartAPIKey"_s, u"oc-key"_s));
    kestrum::Setup dlg;
    EXPECT_EQ(dlg.edit(1037)->text(), u"My Company"_s);
    EXPECT_EQ(dlg.combo(1030)->currentText(), u"USD"_s);
    EXPECT_EQ(dlg.combo(1030)->count(), 7);
    EXPECT_EQ(dlg.edit(1041)->text(), u"ORD"_s);
    EXPECT_EQ(dlg.edit(1040)->text(), u"PO"_s);
    EXPECT_EQ(dlg.edit(1059)->text(), u"CO"_s);
    EXPECT_EQ(dlg.edit(1045)->text(), appData().dataFolder);
    EXPECT_EQ(dlg.edit(1043)->text(), u"User"_s);
    EXPECT_EQ(dlg.combo(1044)->count(), 8);
    EXPECT_EQ(dlg.combo(1044)->itemText(4), u"Deutsch"_s);
    EXPECT_EQ(dlg.combo(1046)->currentText(), u"Newark"_s);

    QLineEdit* key = dlg.edit(1048);
    EXPECT_EQ(key->text(), u"nw-key"_s);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    // Found by object name, so renaming the action breaks the test here. Triggering it changes the
    // echo mode from Password to Normal.
    auto* reveal = dlg.findChild<QAction*>(u"revealKey"_s);
    ASSERT_NE(reveal, nullptr);
    reveal->trigger();
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);

    // Switching the provider replaces the typed text with the other provider's stored key, so the
    // field must read oc-key and not what was typed.
    key->setText(u"typed, not saved"_s);
    dlg.combo(1046)->setCurrentText(u"Octopart"_s);
    EXPECT_EQ(key->text(), u"oc-key"_s);
}

TEST_F(SetupTest, OkStoresEveryValue)
{
    kestrum::Setup dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The texts are read as UTF-8 because the company name holds an accented letter, which
    // fromLatin1 would turn into two wrong characters.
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
    dlg.combo(1030)->setCurrentText(u"EUR"_s);
    // The provider is chosen before the key is typed, since changing it reloads the key field and
    // would wipe out the text.
    dlg.combo(1046)->setCurrentText(u"Octopart"_s);
    type(1048, "secret-oc");
    // The trailing slash is dropped on saving: the stored value is /srv/shop-files.
    type(1091, "/srv/shop-files/");
    dlg.combo(1044)->setCurrentIndex(1);
    click(dlg.button(1));

    // The files folder of a server database is kept; the data, a file here, stays open.
    EXPECT_FALSE(dlg.locationChanged());
    EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kSharedFilesKey)), u"/srv/shop-files"_s);
    EXPECT_EQ(param("CompanyName"), u"Ferro Électronique"_s);
    EXPECT_EQ(param("Address"), u"4 rue des Forges"_s);
    EXPECT_EQ(param("Country"), u"France"_s);
    EXPECT_EQ(param("Phone"), u"+33 1 55 00 00 00"_s);
    EXPECT_EQ(param("Fax"), u"+33 1 55 00 00 01"_s);
    EXPECT_EQ(param("Currency"), u"EUR"_s);
    EXPECT_EQ(appData().currencyCode, u"EUR"_s);
    EXPECT_EQ(param("ORDERPREFIX"), u"BO"_s);
    EXPECT_EQ(param("POPREFIX"), u"ACH"_s);
    EXPECT_EQ(param("COPREFIX"), u"CDE"_s);
    EXPECT_EQ(param("SearchService"), u"Octopart"_s);
    EXPECT_EQ(param("OctapartAPIKey"), u"secret-oc"_s);
    // The key is saved under the provider selected at OK, so the other provider's parameter stays
    // empty.
    EXPECT_TRUE(param("NewarkAPIKey").isEmpty());
    EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kUserNameKey)), u"Ana"_s);
    EXPECT_EQ(appData().userName, u"Ana"_s);
    EXPECT_EQ(param("UserList"), u"Ana"_s);
    // The language is checked twice: index 1 is stored for the next start, and it is also the one
    // loaded now.
    EXPECT_EQ(UserSettings::readInt(QString::fromLatin1(kLanguageKey)), 1);
    EXPECT_EQ(language().index(), 1);
    // The company is kept as a vendor, with the dialog's details.
    EXPECT_EQ(count(u"VENDOR"_s), 1);
    // The columns are named in the order of the expected list below, which is compared position by
    // position.
    const QueryRows vendor = db().select(u"Select [Vendor],[Address],[Phone],[Fax],[Country],[User] from VENDOR"_s);
    ASSERT_EQ(vendor.size(), 1);
    EXPECT_EQ(vendor.rows[0], QStringList({u"Ferro Électronique"_s, u"4 rue des Forges"_s,
                                           u"+33 1 55 00 00 00"_s, u"+33 1 55 00 00 01"_s,
                                           u"France"_s, u"Ana"_s}));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The provider shown and its key are read alike, whatever the letter case of the stored service;
// OK with nothing changed leaves the service and both keys as they were.
TEST_F(SetupTest, StoredServiceInAnotherCaseShowsTheProviderItSelects)
{
    struct Case {
        const char* stored;
        const char* shown;
        // The stored text newark is not an exact match for Newark, so it shows Octopart and
        // oc-key, just as OCTOPART does. A key from one provider beside the name of the other
        // would fail here.
        const char* key;
    } cases[] = {{"newark", "Octopart", "oc-key"}, {"Newark", "Newark", "nw-key"}, {"OCTOPART", "Octopart", "oc-key"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_TRUE(setGlobalParam(u"SearchService"_s, QLatin1String(c.stored)));
        EXPECT_TRUE(setGlobalParam(u"NewarkAPIKey"_s, u"nw-key"_s));
        EXPECT_TRUE(setGlobalParam(u"OctapartAPIKey"_s, u"oc-key"_s));
        kestrum::Setup dlg;
        EXPECT_EQ(dlg.combo(1046)->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(dlg.edit(1048)->text(), QLatin1String(c.key));
        click(dlg.button(1));
        // With newark stored the box shows Octopart, yet OK must leave newark in place: what is
        // displayed is not written back unless the user changed it.
        EXPECT_EQ(param("SearchService"), QLatin1String(c.stored));
        EXPECT_EQ(param("NewarkAPIKey"), u"nw-key"_s);
        EXPECT_EQ(param("OctapartAPIKey"), u"oc-key"_s);
    }
}

TEST_F(SetupTest, UsersAreListedOnceAndTheCompanyVendorIsNotDoubled)
{
    // Each pass builds a new dialog, so the name is matched against the list stored by the passes
    // before it. Ana and ANA share one entry, bob and Bob the other, which leaves ANA,BOB after
    // four saves.
    for (const char* user : {"Ana", "bob", "ANA", "Bob"}) {
        kestrum::Setup dlg;
        dlg.edit(1043)->setText(QString::fromLatin1(user));
        dlg.edit(1037)->setText(u"my company"_s);  // other letter case than the first time
        click(dlg.button(1));
    }
    EXPECT_EQ(param("UserList"), u"ANA,BOB"_s);
    EXPECT_EQ(count(u"VENDOR"_s), 1);
}

// Texts that would change a statement spliced into it are kept as typed, in one vendor row.
TEST_F(SetupTest, CompanyTextsWithQuotesAndMarkersKeepOneVendorAsTyped)
{
    // The quotes would end an SQL text literal early, and %1 and %10 would be taken as places to
    // fill if the text went through QString::arg. All three must come back character for
    // character.
    const QStringList typed{u"Kestrel %1 'Works'"_s, u"%10"_s, u",',',',',',','); DROP TABLE PART; --"_s};
    // The second pass gives the same company in capitals. It must find the first row instead of
    // adding one, and the row keeps the spelling of the first pass.
    for (const char* company : {"Kestrel %1 'Works'", "KESTREL %1 'WORKS'"}) {
        kestrum::Setup dlg;
        dlg.edit(1037)->setText(QString::fromLatin1(company));
        dlg.edit(1051)->setText(typed[1]);
        dlg.edit(1053)->setText(typed[2]);
        click(dlg.button(1));
    }
    const QueryRows vendor = db().select(u"Select [Vendor],[Address],[Phone] from VENDOR"_s);
    ASSERT_EQ(vendor.size(), 1);
    EXPECT_EQ(vendor.rows[0], typed);
    EXPECT_EQ(count(u"PART"_s), 0);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SetupTest, CancelStoresNothing)
{
    kestrum::Setup dlg;
    dlg.edit(1037)->setText(u"Changed Ltd"_s);
    click(dlg.button(2));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(param("CompanyName"), u"My Company"_s);
    // OK would have added the company as a vendor, so an empty table shows that Cancel skipped
    // that step too.
    EXPECT_EQ(count(u"VENDOR"_s), 0);
}

TEST_F(SetupTest, HelpButtonOpensTheSetupPage)
{
    kestrum::Setup dlg;
    click(dlg.button(9));
    ASSERT_EQ(test::recordingDesktop().opened.size(), 1);
    EXPECT_TRUE(test::recordingDesktop().opened[0].endsWith(u"help/setup.html"_s));
}

TEST_F(SetupTest, LabelsAreTranslated)
{
    // Loaded before the dialog is built, so that its title and labels are already made in this
    // language. Index 4 is the entry listed as Deutsch.
    language().load(4);
    kestrum::Setup dlg;
    EXPECT_EQ(dlg.windowTitle(), translate("Setup"));
    // The comparison above would also pass if translate gave back its argument unchanged; this one
    // requires a real translation.
    EXPECT_NE(dlg.windowTitle(), u"Setup"_s);
    EXPECT_EQ(dlg.findChild<QLabel*>(u"1036"_s)->text(), u"Firma"_s);
    EXPECT_EQ(dlg.findChild<QLabel*>(u"1060"_s)->text(), u"Währung"_s);
}

TEST_F(SetupTest, ChangingTheLocationOpensTheNewDataSetInTheMainWindow)
{
    // A second data set with its own assembly and its own user column.
    const QString other = tmp.path() + u"/other"_s;
    // The other data set is prepared by pointing the application data at it, then switching back
    // to the first one before the main window opens.
    resolveDataLocation(appData(), other);
    ASSERT_TRUE(initSchema(appData()));
    EXPECT_TRUE(setGlobalParam(u"USERCOLUMNS"_s, u"PART,Shelf,Text"_s));
    // The schema is set up a second time because the user column was stored after the first run;
    // this run picks up PART,Shelf,Text from the parameters.
    ASSERT_TRUE(initSchema(appData()));
    sql(u"Insert into PART ([Part #],[Type]) values ('GEARBOX-7','Assembly')"_s);
    resolveDataLocation(appData(), location);
    ASSERT_TRUE(initSchema(appData()));
    // The table definitions must follow the open data set; if Shelf were still here, finding it
    // after the change would prove nothing.
    ASSERT_FALSE(appData().table(u"PART"_s)->hasColumn(u"Shelf"_s));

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
        // The answer for the folder picker is set before button 7891 is clicked, since the click
        // asks for it at once.
        test::recordingDesktop().nextChoices = {other};
        click(dlg->button(7891));
        EXPECT_EQ(dlg->edit(1045)->text(), other);
        click(dlg->button(1));
    });
    CImageMenu* menu = main.imageMenu();
    // Grabbing paints the menu, so that the positions and widths used for the click point are
    // measured first.
    menu->grab();
    // Aims at the middle of item 11, past a margin of 5: with a left edge of 100 and a width of
    // 40, x would be 125.
    const QPoint at(menu->itemLeft(11) + 5 + menu->items()[11].width / 2, 60);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);

    // The click returns after the dialog has closed, so the lambda has finished by now. Without
    // this check, a dialog that did not open would show up as confusing failures below.
    ASSERT_TRUE(sawSetup);
    EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kDataLocationKey)), other);
    // The user settings keep the location as chosen, while the data folder is the Kestrum folder
    // beneath it.
    EXPECT_EQ(appData().dataFolder, other + u"/Kestrum"_s);
    EXPECT_EQ(db().path(), other + u"/Kestrum/BOM.db"_s);
    EXPECT_TRUE(appData().table(u"PART"_s)->hasColumn(u"Shelf"_s));
    ASSERT_EQ(main.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(main.tree()->topLevelItem(0)->text(0), u"GEARBOX-7"_s);
    EXPECT_EQ(main.grid()->currentAssembly(), u"GEARBOX-7"_s);
}

TEST_F(SetupTest, SetupWithTheLocationUnchangedKeepsTheDataSetOpen)
{
    test::loadDemoData();
    VennicDlg main(location);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Kept for comparing addresses later; it must not be dereferenced after the dialog, as a
    // rebuilt tree would have deleted it.
    QTreeWidgetItem* before = main.tree()->topLevelItem(0);
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<kestrum::Setup*>(QApplication::activeModalWidget()))
            click(dlg->button(1));
    });
    CImageMenu* menu = main.imageMenu();
    menu->grab();
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->itemLeft(11) + 5 + menu->items()[11].width / 2, 60));
    EXPECT_EQ(main.tree()->topLevelItem(0), before);  // the tree was not rebuilt
    EXPECT_TRUE(UserSettings::readText(QString::fromLatin1(kDataLocationKey)).isEmpty());
}

TEST_F(SetupTest, TheFolderTextStandsForALocation)
{
    const QString other = tmp.path() + u"/other"_s;
    QDir().mkpath(other + u"/Kestrum"_s);
    // An empty file is enough to mark other/Kestrum as a data folder. That is why its text gives
    // the parent as the location, while new/Kestrum, which does not exist, is taken as it stands.
    QFile(other + u"/Kestrum/BOM.db"_s).open(QIODevice::WriteOnly);
    const QString folder = appData().dataFolder;
    struct Case { QString text; QString location; };
    // An empty location means no change: the current folder gives it, also with a trailing slash
    // or a leading space. A server address is trimmed but otherwise kept whole.
    const Case cases[] = {
        {folder, QString()},                                                    // unchanged
        {folder + u"/"_s, QString()},                              // the same folder
        {u" "_s + folder, QString()},
        {other, other},                                                         // a chosen location
        {other + u"/Kestrum"_s, other},                            // another data folder
        {tmp.path() + u"/new/Kestrum"_s, tmp.path() + u"/new/Kestrum"_s},
        {u" postgresql://shop@db:5432/kestrum?sslmode=require "_s, u"postgresql://shop@db:5432/kestrum?sslmode=require"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenLocation(c.text), c.location) << c.text.toStdString();
}

TEST(Splash, StartUpSplashClosesByItselfAndTheAboutBoxWaitsForOk)
{
    CSplash start(true);
    EXPECT_TRUE(start.hasTimer());
    start.show();
    // Polls while events run, so the test goes on as soon as the splash closes and fails after 5
    // seconds.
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
    const QString bad = tmp.path() + u"/bad"_s;
    QDir().mkpath(bad + u"/Kestrum/BOM.db"_s);  // a folder where the file should be
    const QString other = tmp.path() + u"/other"_s;
    prompts.clear();
    // The one question is answered Yes, which is what leads on to Setup.
    prompts.script({MsgAnswer::Yes});
    bool sawSetup = false;
    // Queued before the window is built, because the constructor itself asks the question and runs
    // Setup; afterwards would be too late.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<kestrum::Setup*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        sawSetup = true;
        test::recordingDesktop().nextChoices = {other};
        click(dlg->button(7891));
        click(dlg->button(1));
    });
    VennicDlg main(bad);
    EXPECT_TRUE(sawSetup);
    // Exactly one message also means that opening the replacement location raised no second
    // question.
    ASSERT_EQ(prompts.messages().size(), 1) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.texts()[0].contains(QDir::toNativeSeparators(bad + u"/Kestrum/BOM.db"_s)));
    EXPECT_TRUE(prompts.texts()[0].contains(u"Setup"_s));
    EXPECT_EQ(db().path(), other + u"/Kestrum/BOM.db"_s);
    EXPECT_FALSE(db().isUnusable());
    EXPECT_EQ(appData().tables.size(), 9);
}
