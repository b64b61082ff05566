// The Shortages window, its purchase plan and rates as the user drives them, the picture menu
// item that opens it, and the Offers grid of a part's record editor.
#include "gui/guitest.h"
#include "purchasing/purchasefixture.h"

#include "data/currency.h"
#include "data/records.h"
#include "mainwindow/mainwindow.h"
#include "orders/linegridmodel.h"
#include "orders/purchasingmodels.h"
#include "shell/picturebutton.h"
#include "shell/picturemenu.h"
#include "views/currencyratesdialog.h"
#include "views/editrecord.h"
#include "views/linegridview.h"
#include "views/shortageswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kestrum;
using test::click;
using test::shoot;

namespace {

// Sets up one shortage with known numbers and drives the windows that deal with it, checking both
// the shown cells and the stored rows. Three orders for a board leave a part short, an offer with
// two price breaks lets the window plan a purchase, and the make button turns that plan into an
// order after a question. The tests share this starting data, so the expected quantities and order
// numbers depend on what the fixture inserts. Message answers are scripted before the click that
// asks for them, and a window opened modally from the menu is read and closed by a timer queued
// before the click.
class ShortagesWindowTest : public test::PurchasingTest {
protected:
    void SetUp() override
    {
        test::PurchasingTest::SetUp();
        board(u"BOARD"_s, u"P-RES"_s, 20);
        offer(u"P-RES"_s, u"V1"_s, 100, 10, {{100, 0.05}, {500, 0.03}});
        for (int i = 0; i < 3; ++i)
            order(u"BOARD"_s, 1);
        // Drops whatever the preparation reported, so that the last text read in a test comes from
        // the test itself.
        prompts.clear();
    }
    static QStringList row(const QAbstractItemModel* model, int r)
    {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        return cells;
    }
    static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }
};

TEST_F(ShortagesWindowTest, ShowsWhatTheOrdersLackAndMakesOnePurchaseForThem)
{
    ShortagesWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QAbstractItemModel* shortages = w.shortagesView()->model();
    ASSERT_EQ(shortages->rowCount(), 1);
    // Three orders of one board at 20 resistors each need 60, and with nothing to cover them all
    // 60 are short.
    EXPECT_EQ(row(shortages, 0), (QStringList{u"P-RES"_s, u"Resistor"_s, u"60"_s, u"0"_s, u"0"_s, u"0"_s, u"60"_s,
                                              u"ORD000001:20,ORD000002:20,ORD000003:20"_s}));
    EXPECT_TRUE(shortages->index(0, ShortagesModel::Short).data(ShortagesModel::ShortRole).toBool());
    const QAbstractItemModel* plan = w.planView()->model();
    ASSERT_EQ(plan->rowCount(), 1);
    // The lowest price break starts at 100, so the 60 that are short are bought as 100 at 0.05,
    // which comes to 5.00.
    EXPECT_EQ(row(plan, 0), (QStringList{u"V1"_s, u"P-RES"_s, QString(), u"100"_s, u"0.05 USD"_s, u"0.05 USD"_s, u"5.00"_s,
                                         QString(), u"3"_s, u"ORD000001:20,ORD000002:20,ORD000003:20"_s}));
    EXPECT_EQ(w.total()->text(), u"Total 5.00 USD"_s);
    EXPECT_EQ(w.notes()->count(), 0);
    w.shortagesView()->setCurrentIndex(shortages->index(0, 0));
    EXPECT_EQ(w.detail()->text(), u"P-RES is needed by ORD000001 20, ORD000002 20, ORD000003 20"_s);
    shoot(&w, "shortages.png");

    // Declined, nothing is made; agreed, one purchase order with one line of 100.
    click(button(&w, "makeButton"));
    // The three rows are the orders from the fixture; no answer is scripted for this first click,
    // and it adds no fourth.
    EXPECT_EQ(count(u"POITEMS"_s), 3);
    prompts.script({MsgAnswer::Yes});
    click(button(&w, "makeButton"));
    EXPECT_EQ(prompts.texts().last(), u"Made PO000004."_s);
    EXPECT_EQ(purchaseLines(u"P-RES"_s), QStringList{u"|PO000004|100|0.0500|5.0000|"_s});
    // Cells 2 to 6 are compared. The need is still 60, but the 100 now on order cover it, so the
    // shortage falls to 0 and the plan empties.
    EXPECT_EQ(row(shortages, 0).mid(2, 5), (QStringList{u"60"_s, u"0"_s, u"0"_s, u"100"_s, u"0"_s}));
    EXPECT_EQ(plan->rowCount(), 0);
    EXPECT_FALSE(button(&w, "makeButton")->isEnabled());
    click(w.findChild<QCheckBox*>(u"shortOnlyBox"_s));
    EXPECT_EQ(shortages->rowCount(), 0);
}

TEST_F(ShortagesWindowTest, APlanThatChangedSinceItWasShownIsShownAgainNotMade)
{
    ShortagesWindow w;
    w.show();
    // Placed after the window has read its plan, so the plan on screen is out of date when the
    // button is clicked.
    order(u"BOARD"_s, 20);  // 400 more: the cheaper break is now worth it
    prompts.script({MsgAnswer::Yes});
    click(button(&w, "makeButton"));
    EXPECT_TRUE(prompts.texts().last().contains(u"The plan changed since it was shown"_s)) << prompts.texts().last().toStdString();
    // Three orders from the fixture plus the one just placed: despite the Yes, no purchase line
    // was added.
    EXPECT_EQ(count(u"POITEMS"_s), 4);
    // The need is now 60 + 400 = 460. At 0.05 that costs 23.00, while 500 at 0.03 costs 15.00, so
    // the larger quantity wins.
    EXPECT_EQ(row(w.planView()->model(), 0).mid(3, 4), (QStringList{u"500"_s, u"0.03 USD"_s, u"0.03 USD"_s, u"15.00"_s}));
}

TEST_F(ShortagesWindowTest, RatesAreKeptAllOrNone)
{
    CurrencyRatesDialog dlg;
    QTableWidget* table = dlg.table();
    dlg.addRow();
    table->item(0, 0)->setText(u"eur"_s);
    table->item(0, 1)->setText(u"1.1"_s);
    dlg.addRow();
    table->item(1, 0)->setText(u"GBP"_s);
    table->item(1, 1)->setText(u"dear"_s);
    dlg.accept();
    // The refused accept leaves the dialog's result at its initial value, which equals Rejected.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(prompts.texts().last().contains(u"GBP must be a number above 0"_s)) << prompts.texts().last().toStdString();
    // The first row was valid, yet it must not be stored while the second is refused.
    EXPECT_TRUE(readCurrencyRates()->rates.isEmpty());
    table->item(1, 1)->setText(u"1.25"_s);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The code typed as eur is stored in capitals, and the corrected second row goes in along with
    // it.
    EXPECT_EQ(readCurrencyRates()->rates, (QHash<QString, double>{{u"EUR"_s, 1.1}, {u"GBP"_s, 1.25}}));
}

TEST_F(ShortagesWindowTest, ThePictureMenuOpensItWithTheBuildCommands)
{
    MainWindow main(location);
    main.resize(1400, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    PictureMenu* menu = main.imageMenu();
    menu->grab();
    ASSERT_EQ(menu->items()[7].label, u"Shortages"_s);
    EXPECT_EQ(menu->groups()[1].name, u"Build"_s);
    EXPECT_EQ(menu->groups()[1].last, 7);
    QString shown;
    // Runs inside the modal window that the click opens. It copies the first part shown, then
    // rejects the window so that the click can return; if another widget were active, the text
    // would stay empty and the check would fail.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<ShortagesWindow*>(QApplication::activeModalWidget())) {
            shown = w->shortagesView()->model()->index(0, 0).data().toString();
            w->reject();
        }
    });
    click(menu, QPoint(menu->itemLeft(7) + 5 + menu->items()[7].width / 2, 60));
    EXPECT_EQ(shown, u"P-RES"_s);
}

TEST_F(ShortagesWindowTest, APartsRecordEditorKeepsItsOffersInAGrid)
{
    EditRecord dlg(u"PART"_s, partId(u"P-RES"_s));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_NE(dlg.offersGrid(), nullptr);
    EXPECT_TRUE(dlg.offersGrid()->isVisible());
    LineGridModel* offers = dlg.offers();
    ASSERT_EQ(offers->rowCount(), 1);
    // Each break is written as quantity:price, with the breaks separated by a space and the
    // quantities rising.
    EXPECT_EQ(offers->index(0, 5).data().toString(), u"100:0.05 500:0.03"_s);
    shoot(&dlg, "edit-part-offers.png");

    click(dlg.button(u"addButton"_s));
    ASSERT_EQ(offers->rowCount(), 2);
    // Here 500 comes before 100, so the model refuses the text and says why; the same cell then
    // accepts 1:0.06.
    EXPECT_FALSE(offers->setData(offers->index(1, 5), u"500:0.03 100:0.05"_s));
    EXPECT_TRUE(prompts.texts().last().contains(u"out of order"_s)) << prompts.texts().last().toStdString();
    EXPECT_TRUE(offers->setData(offers->index(1, 0), u"V2"_s));
    EXPECT_TRUE(offers->setData(offers->index(1, 5), u"1:0.06"_s));
    click(dlg.button(u"okButton"_s));
    const std::optional<QList<Offer>> stored = offersOfPart(u"P-RES"_s);
    // The optional is tested before its size is read, and the assertion stops the test before
    // at(1) could reach past the end.
    ASSERT_TRUE(stored && stored->size() == 2);
    EXPECT_EQ(stored->at(1).vendor, u"V2"_s);
    EXPECT_EQ(breaksText(stored->at(1).breaks), u"1:0.06"_s);
}

} // namespace
