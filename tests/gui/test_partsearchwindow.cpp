// The Electronic Part Search window driven as a user drives it: a part selected in the grid, the
// Search item, Enter, the result list sorted and clicked, the picture, and Transfer with and
// without "Rename Part" and "Transfer PDF", against the loopback stand-in for the distributor.
#include "gui/guitest.h"
#include "support/searchfixture.h"

#include "data/appdata.h"
#include "gui/plaingrid.h"
#include "partsearch/results.h"
#include "shell/picturebutton.h"
#include "views/partsearchwindow.h"
#include "views/pictureframe.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace kestrum;
using namespace kestrum::test;

namespace {
// A red square on the near-white background catalogue pictures have.
QByteArray pictureBytes()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the image is encoded. The square covers the centre of the picture, where the test later
    // expects red.
    QPainter(&image).fillRect(10, 10, 20, 20, Qt::red);
    return pngBytes(image);
}

// A chip resistor as a catalogue shows it, for the documentation's picture of the window.
QByteArray resistorPicture()
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 178));
    p.drawRoundedRect(QRectF(40, 100, 220, 100), 12, 12);
    p.setBrush(QColor(38, 42, 60));
    p.drawRect(QRectF(85, 100, 130, 100));
    p.setPen(QColor(235, 200, 90));
    QFont f = p.font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(85, 100, 130, 100), Qt::AlignCenter, u"1002"_s);
    // Ends the painting before the image is encoded; p itself would live until the function
    // returns.
    p.end();
    return pngBytes(image);
}

void clickRow(QTableView* view, int row)
{
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view, whose headers would shift it.
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The first row with a cell of that text, or -1.
int rowOf(QTableView* view, const QString& text)
{
    // Searches row by row through the displayed texts and needs an exact match, so a row is found
    // by whichever of its cells holds the text.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->index(r, c).data().toString() == text)
                return r;
    return -1;
}
} // namespace

// Sets up a parts grid, a small assembly and a local server that answers searches, pictures and
// data sheets with prepared content. The search window is reached through the grid, as its child,
// so it works on the part selected there. Requests are recorded by the stub, which lets the tests
// prove both that a search was sent and that none was.
class PartSearchWindowTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // The sort direction is kept outside the window and could carry over from an earlier test.
        // Starting from ascending makes the first click on a header sort descending.
        setSortAscending(true);
        EXPECT_TRUE(setGlobalParam(u"SearchService"_s, u"Octopart"_s));
        stub.routeFixture(u"/api/v2/parts/search"_s, u"octopart_crcw0603.json"_s);
        stub.route(u"/img/CRCW0603-90.jpg"_s, {200, pictureBytes(), "image/png"});
        stub.route(u"/datasheets/crcw.pdf"_s, {200, "%PDF-1.4 crcw", "application/pdf"});
        // The costs agree at the start: 4 * 0.5 + 1 * 1 = 3, the cost of ASSY-1. The transfer test
        // relies on this to see a new cost rolled up.
        sql("Insert into PART ([Part #],[Description],[Part Cost]) values ('10K-0603','old','0.5'),"
            "('CAP-1','cap','1'),('ASSY-1','assembly','3')");
        sql("Insert into BOM ([Assembly],[Part #],[Quantity],[Part Cost],[Extended]) values "
            "('ASSY-1','10K-0603',4,'0.5',2),('ASSY-1','CAP-1',1,'1',1)");
        grid.setTable(u"PART"_s);
        grid.reload();
        grid.resize(1200, 700);
        grid.show();
    }
    PartSearchWindow* openSearch()
    {
        // of() must hand out the same window for the same grid; the transfer test compares the
        // pointer after closing and reopening.
        PartSearchWindow::of(&grid)->showWindow();
        return grid.findChild<PartSearchWindow*>();
    }
    QString part(const char* columns, const char* number)
    {
        // The result has a bar after every column, the last one too, which is why the expected
        // texts end in one. The arguments go into the SQL as they are, so they must be plain
        // literals without quotes.
        return db().queryText(u"Select %1 from PART where [Part #] = '%2'"_s
                                  .arg(QLatin1String(columns), QLatin1String(number)), true);
    }

    PlainGrid grid;
};

TEST_F(PartSearchWindowTest, SearchSortPickAndTransfer)
{
    clickRow(grid.view(), rowOf(grid.view(), u"10K-0603"_s));
    ASSERT_EQ(grid.selectedPart(), u"10K-0603"_s);
    EXPECT_TRUE(stub.requests().isEmpty()) << "a hidden window does not search";

    PartSearchWindow* window = openSearch();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), u"Electronic Part Search"_s);
    auto* box = window->findChild<QLineEdit*>(u"searchEdit"_s);
    auto* list = window->findChild<QTableView*>(u"resultList"_s);
    auto* frame = window->findChild<PictureFrame*>(u"pictureFrame"_s);
    auto* stores = window->findChild<QComboBox*>(u"storeCombo"_s);
    ASSERT_TRUE(box && list && frame && stores);
    // The part was selected before the window existed, so the window has to take it from the grid
    // when it opens.
    EXPECT_EQ(box->text(), u"10K-0603"_s);
    EXPECT_TRUE(stores->isHidden()) << "no store list for Octopart";
    EXPECT_EQ(list->columnWidth(1), 12 * 11) << "12 pixels per character of \"Description\"";

    box->setText(u"#CRCW060310K0FKEA"_s);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(list->model()->rowCount(), 3) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The leading # is dropped from the query. Being request 0, it also shows that opening the
    // window with a part number in the box did not search yet.
    EXPECT_TRUE(stub.requests().at(0).contains(QLatin1String("q=CRCW060310K0FKEA&")));
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 0);
    // The picture: its near-white background shows black, the part itself in its colour.
    const QImage shown = frame->grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    // Sorting by cost (first click of the run: descending) keeps the selected row selected.
    QHeaderView* header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ColCost) + 5, header->height() / 2));
    EXPECT_EQ(list->model()->index(0, ColVendor).data().toString(), u"Digi-Key"_s);
    EXPECT_EQ(list->model()->index(2, ColVendor).data().toString(), u"Newark"_s);
    // The selection follows the result and not the position: the row selected at 0 is now the
    // cheapest at the bottom, at 2.
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 2);

    // Chooses the result that the transfer will take over; its vendor and cost are expected in the
    // part record below.
    clickRow(list, 0);
    EXPECT_EQ(window->search().selectedVendor(), u"Digi-Key"_s);
    EXPECT_FALSE(frame->picture().isNull());

    auto* transfer = window->findChild<PictureButton*>(u"transferButton"_s);
    ASSERT_NE(transfer, nullptr);
    QTest::mouseClick(transfer, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The picture is stored under the part's own number, not under the name it had on the server.
    EXPECT_EQ(part("[Vendor],[Vendor Part #],[Part Cost],[Picture]", "10K-0603"),
              u"Digi-Key|541-10.0KHCT-ND|0.1|10K-0603.jpg|"_s);
    EXPECT_TRUE(transfer->isEnabled());
    // The costs were rolled up through the assembly, and the grid shows the new values.
    EXPECT_EQ(part("[Part Cost]", "ASSY-1"), u"1.4|"_s);
    EXPECT_GE(rowOf(grid.view(), u"Digi-Key"_s), 0) << "the grid was reloaded";
    EXPECT_FALSE(window->search().transferFlag()) << "the flag was taken";

    // With "Rename Part" and "Transfer PDF".
    window->findChild<QCheckBox*>(u"renameBox"_s)->click();
    window->findChild<QCheckBox*>(u"pdfBox"_s)->click();
    // Renaming a part that is used in bills asks first, so the answer has to be ready before the
    // click.
    prompts.script({MsgAnswer::Yes});
    QTest::mouseClick(transfer, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(prompts.texts(), QStringList{u"Change all BOM entries from 10K-0603 to CRCW060310K0FKEA?"_s});
    // The picture takes the new part number as its name, while the document keeps the file name
    // from its address.
    EXPECT_EQ(part("[Vendor],[Picture],[Document]", "CRCW060310K0FKEA"),
              u"Digi-Key|CRCW060310K0FKEA.jpg|crcw.pdf|"_s);
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = '10K-0603'"_s), 0);
    EXPECT_TRUE(QFile::exists(appData().documentsFolder() + u"/crcw.pdf"_s));

    // Closing only hides; a selection in the grid of a visible window searches at once.
    window->close();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(openSearch(), window);
    // The count before the click is also the index of the first request after it, which is read
    // below.
    const qsizetype before = stub.requests().size();
    clickRow(grid.view(), rowOf(grid.view(), u"CAP-1"_s));
    EXPECT_EQ(box->text(), u"CAP-1"_s);
    EXPECT_GT(stub.requests().size(), before);
    EXPECT_TRUE(stub.requests().at(before).contains(QLatin1String("q=CAP-1&")));

    // Runs only when a folder for screenshots is set. The route is replaced and the search
    // repeated, so that the window fetches the new picture.
    if (!screenshotFolder().isEmpty()) {
        stub.route(u"/img/CRCW0603-90.jpg"_s, {200, resistorPicture(), "image/png"});
        box->setText(u"CRCW060310K0FKEA"_s);
        QTest::keyClick(box, Qt::Key_Return);
        shoot(window, "part-search.png");
    }
}

TEST_F(PartSearchWindowTest, Element14ShowsTheStoreListAndAsksTheChosenStore)
{
    // Without this setting the window falls back to the other service, the one with a list of
    // stores.
    sql("Delete from GlobalParam where [field] = 'SearchService'");
    stub.routeFixture(u"/catalog/products"_s, u"element14_smaj18a.json"_s);
    PartSearchWindow* window = openSearch();
    ASSERT_NE(window, nullptr);
    auto* stores = window->findChild<QComboBox*>(u"storeCombo"_s);
    auto* box = window->findChild<QLineEdit*>(u"searchEdit"_s);
    ASSERT_TRUE(stores && box);
    EXPECT_FALSE(stores->isHidden());
    ASSERT_EQ(stores->count(), 8);
    EXPECT_EQ(stores->currentIndex(), 0);
    // Chosen before the search, because the store goes into the request; index 1 must arrive there
    // as the British store instead of the default at 0.
    stores->setCurrentIndex(1);
    box->setText(u"SMAJ18A"_s);
    // The Enter key of the number pad is a key of its own in Qt; the other test uses Return, so
    // both are covered.
    QTest::keyClick(box, Qt::Key_Enter);
    ASSERT_FALSE(stub.requests().isEmpty());
    EXPECT_TRUE(stub.requests().at(0).contains(QLatin1String("storeInfo.id=uk.farnell.com&"))) << stub.requests().at(0).toStdString();
    EXPECT_FALSE(stores->isHidden());
    EXPECT_GT(window->findChild<QTableView*>(u"resultList"_s)->model()->rowCount(), 0);
}
