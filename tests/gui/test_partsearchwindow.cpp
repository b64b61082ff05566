// The Electronic Part Search window driven as a user drives it: a part selected in the grid, the
// Search item, Enter, the result list sorted and clicked, the picture, and Transfer with and
// without "Rename Part" and "Transfer PDF", against the loopback stand-in for the distributor.
#include "support/searchfixture.h"

#include "data/appdata.h"
#include "partsearch/results.h"
#include "shell/graphicbutton.h"
#include "shell/plaingrid.h"
#include "shell/windowhooks.h"
#include "views/partsearchwindow.h"
#include "views/views.h"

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

using namespace kestrum;
using namespace kestrum::test;

namespace {
// A red square on the near-white background catalogue pictures have.
QByteArray pictureBytes()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter(&image).fillRect(10, 10, 20, 20, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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
    p.drawText(QRectF(85, 100, 130, 100), Qt::AlignCenter, QStringLiteral("1002"));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void clickRow(QTableView* view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The first row with a cell of that text, or -1.
int rowOf(QTableView* view, const QString& text)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->index(r, c).data().toString() == text)
                return r;
    return -1;
}
} // namespace

class PartSearchWindowTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        installViews();
        setSortAscending(true);
        EXPECT_TRUE(setGlobalParam(QStringLiteral("SearchService"), QStringLiteral("Octopart")));
        stub.routeFixture(QStringLiteral("/api/v2/parts/search"), QStringLiteral("octopart_crcw0603.json"));
        stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {200, pictureBytes(), "image/png"});
        stub.route(QStringLiteral("/datasheets/crcw.pdf"), {200, "%PDF-1.4 crcw", "application/pdf"});
        sql("Insert into PART ([Part #],[Description],[Part Cost]) values ('10K-0603','old','0.5'),"
            "('CAP-1','cap','1'),('ASSY-1','assembly','3')");
        sql("Insert into BOM ([Assembly],[Part #],[Quantity],[Part Cost],[Extended]) values "
            "('ASSY-1','10K-0603',4,'0.5',2),('ASSY-1','CAP-1',1,'1',1)");
        grid.setTable(QStringLiteral("PART"));
        grid.reload();
        grid.resize(1200, 700);
        grid.show();
    }
    CEPartInfo* openSearch()
    {
        shellWindows().showPartSearch(&grid);
        return grid.findChild<CEPartInfo*>();
    }
    QString part(const char* columns, const char* number)
    {
        return db().queryText(QStringLiteral("Select %1 from PART where [Part #] = '%2'")
                                  .arg(QLatin1String(columns), QLatin1String(number)), true);
    }

    PlainGrid grid;
};

TEST_F(PartSearchWindowTest, SearchSortPickAndTransfer)
{
    clickRow(grid.view(), rowOf(grid.view(), QStringLiteral("10K-0603")));
    ASSERT_EQ(grid.selectedPart(), QStringLiteral("10K-0603"));
    EXPECT_TRUE(stub.requests().isEmpty()) << "a hidden window does not search";

    CEPartInfo* window = openSearch();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Electronic Part Search"));
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("1132"));
    auto* list = window->findChild<QTableView*>(QStringLiteral("1028"));
    auto* frame = window->findChild<PictureFrame*>(QStringLiteral("1057"));
    auto* stores = window->findChild<QComboBox*>(QStringLiteral("1065"));
    ASSERT_TRUE(box && list && frame && stores);
    EXPECT_EQ(box->text(), QStringLiteral("10K-0603"));
    EXPECT_TRUE(stores->isHidden()) << "no store list for Octopart";
    EXPECT_EQ(list->columnWidth(1), 12 * 11) << "12 pixels per character of \"Description\"";

    box->setText(QStringLiteral("#CRCW060310K0FKEA"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(list->model()->rowCount(), 3) << prompts.texts().join(QLatin1Char('\n')).toStdString();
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
    EXPECT_EQ(list->model()->index(0, ColVendor).data().toString(), QStringLiteral("Digi-Key"));
    EXPECT_EQ(list->model()->index(2, ColVendor).data().toString(), QStringLiteral("Newark"));
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 2);

    clickRow(list, 0);
    EXPECT_EQ(window->search().selectedVendor(), QStringLiteral("Digi-Key"));
    EXPECT_FALSE(frame->picture().isNull());

    auto* transfer = window->findChild<CGraphicButton*>(QStringLiteral("1095"));
    ASSERT_NE(transfer, nullptr);
    QTest::mouseClick(transfer, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(part("[Vendor],[Vendor Part #],[Part Cost],[Picture]", "10K-0603"),
              QStringLiteral("Digi-Key|541-10.0KHCT-ND|0.1|10K-0603.jpg|"));
    EXPECT_TRUE(transfer->isEnabled());
    // The costs were rolled up through the assembly, and the grid shows the new values.
    EXPECT_EQ(part("[Part Cost]", "ASSY-1"), QStringLiteral("1.4|"));
    EXPECT_GE(rowOf(grid.view(), QStringLiteral("Digi-Key")), 0) << "the grid was reloaded";
    EXPECT_FALSE(window->search().transferFlag()) << "the flag was taken";

    // With "Rename Part" and "Transfer PDF".
    window->findChild<QCheckBox*>(QStringLiteral("1062"))->click();
    window->findChild<QCheckBox*>(QStringLiteral("1059"))->click();
    prompts.script({MsgAnswer::Yes});
    QTest::mouseClick(transfer, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Change all BOM entries from 10K-0603 to CRCW060310K0FKEA?")});
    EXPECT_EQ(part("[Vendor],[Picture],[Document]", "CRCW060310K0FKEA"),
              QStringLiteral("Digi-Key|CRCW060310K0FKEA.jpg|crcw.pdf|"));
    EXPECT_EQ(count(QStringLiteral("PART"), QStringLiteral("where [Part #] = '10K-0603'")), 0);
    EXPECT_TRUE(QFile::exists(appData().documentsFolder() + QStringLiteral("/crcw.pdf")));

    // Closing only hides; a selection in the grid of a visible window searches at once.
    window->close();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(openSearch(), window);
    const qsizetype before = stub.requests().size();
    clickRow(grid.view(), rowOf(grid.view(), QStringLiteral("CAP-1")));
    EXPECT_EQ(box->text(), QStringLiteral("CAP-1"));
    EXPECT_GT(stub.requests().size(), before);
    EXPECT_TRUE(stub.requests().at(before).contains(QLatin1String("q=CAP-1&")));

    if (const QByteArray dir = qgetenv("KESTRUM_SCREENSHOTS"); !dir.isEmpty()) {
        stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {200, resistorPicture(), "image/png"});
        box->setText(QStringLiteral("CRCW060310K0FKEA"));
        QTest::keyClick(box, Qt::Key_Return);
        window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/part-search.png"));
    }
}

TEST_F(PartSearchWindowTest, Element14ShowsTheStoreListAndAsksTheChosenStore)
{
    sql("Delete from GlobalParam where [field] = 'SearchService'");
    stub.routeFixture(QStringLiteral("/catalog/products"), QStringLiteral("element14_smaj18a.json"));
    CEPartInfo* window = openSearch();
    ASSERT_NE(window, nullptr);
    auto* stores = window->findChild<QComboBox*>(QStringLiteral("1065"));
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("1132"));
    ASSERT_TRUE(stores && box);
    EXPECT_FALSE(stores->isHidden());
    ASSERT_EQ(stores->count(), 8);
    EXPECT_EQ(stores->currentIndex(), 0);
    stores->setCurrentIndex(1);
    box->setText(QStringLiteral("SMAJ18A"));
    QTest::keyClick(box, Qt::Key_Enter);
    ASSERT_FALSE(stub.requests().isEmpty());
    EXPECT_TRUE(stub.requests().at(0).contains(QLatin1String("storeInfo.id=uk.farnell.com&"))) << stub.requests().at(0).toStdString();
    EXPECT_FALSE(stores->isHidden());
    EXPECT_GT(window->findChild<QTableView*>(QStringLiteral("1028"))->model()->rowCount(), 0);
}
