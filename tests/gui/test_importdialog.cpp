// The Import BOM File dialog driven as a user drives it: the file chosen, the header line
// found and shown, a mapping changed in the blue row, the import run from the main window.
#include "mainwindow/mainwindow.h"
#include "shell/assemblytreeview.h"
#include "shell/gridpane.h"
#include "shell/picturebutton.h"
#include "shell/picturemenu.h"
#include "views/comparewindow.h"
#include "views/importdialog.h"
#include "views/importview.h"

#include "exchange/bomfile.h"
#include "platform/desktop.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::testDataPath;

namespace {

class ImportDialogTest : public test::DataStoreTest {
protected:
    void TearDown() override
    {
        test::recordingDesktop().nextChoices.clear();
        test::DataStoreTest::TearDown();
    }
    static void click(QWidget* w, QPoint at = QPoint(10, 10)) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    QString write(const QByteArray& bytes, const char* name)
    {
        const QString path = tmp.path() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(ImportDialogTest, ChooseMapImportAndTheTreeSelectsTheNewAssembly)
{
    MainWindow main(location);
    main.resize(1300, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.imageMenu()->grab();
    test::recordingDesktop().nextChoices = {testDataPath(u"exchange/cad/orcad.bom"_s)};

    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Import*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->step(), 0);
        EXPECT_FALSE(d->importButton()->isEnabled());
        click(d->fileButton());
        // The title block is passed over: the header line is found and the mapping shown.
        EXPECT_EQ(d->step(), 2);
        EXPECT_EQ(d->preview().headerRow, 6);
        EXPECT_EQ(d->fileTypes()->currentText(), u"Tab"_s);
        EXPECT_EQ(d->assemblyName()->text(), u"orcad"_s);
        EXPECT_EQ(d->fileNameLabel()->text(), u"orcad"_s);
        EXPECT_TRUE(d->importButton()->isEnabled());
        EXPECT_TRUE(d->stepArrow(2)->isVisibleTo(d));
        EXPECT_FALSE(d->stepArrow(0)->isVisibleTo(d));
        EXPECT_EQ(d->findChild<QLabel*>(u"mappingNote"_s)->text(),
                  u"No column names a part number: \"Part\" stands in for it."_s);

        // The designators go to the comments instead: a click on the blue cell, a choice.
        ImportView* view = d->view();
        click(view->viewport(), view->blueCellRect(2).center());
        QComboBox* choices = view->choices();
        ASSERT_TRUE(choices->isVisible());
        EXPECT_EQ(choices->currentText(), u"Reference Designator"_s);
        QTest::keyClicks(choices, u"Com"_s);
        EXPECT_FALSE(choices->isVisible());
        EXPECT_EQ(d->preview().mapping[2], u"Comments"_s);

        d->assemblyName()->setText(u"PREAMP"_s);
        click(d->importButton());
    });
    // The Import picture of the menu, clicked as the user does.
    PictureMenu* m = main.imageMenu();
    click(m, QPoint(m->itemLeft(8) + 5 + m->items()[8].width / 2, 60));

    ASSERT_TRUE(seen);
    // The parts are named by the Part column, and the result says so.
    EXPECT_EQ(prompts.texts(), QStringList{u"002 records added\n2 lines took their part number from other columns"_s});
    EXPECT_EQ(sql("Select [Comments] from BOM where [Part #] = '100n'"), u"C1,C2,C3"_s);
    EXPECT_EQ(sql("Select [Quantity] from BOM where [Part #] = '100n'"), u"3"_s);
    ASSERT_NE(main.tree()->currentItem(), nullptr);
    EXPECT_EQ(main.tree()->currentItem()->text(0), u"PREAMP"_s);
    EXPECT_EQ(main.grid()->currentAssembly(), u"PREAMP"_s);
}

TEST_F(ImportDialogTest, HeaderChosenByClickAndSkippedRowsMarked)
{
    Import d;
    d.resize(1000, 640);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // No line names two known headers: the lines are shown for the user to pick one.
    d.openFile(write("Board 7; rev B\r\nPos;Code;Count\r\n1;AB-1;2\r\n2;;1\r\n3;AB-2;4\r\n", "plain.csv"));
    EXPECT_EQ(d.step(), 1);
    EXPECT_EQ(d.fileTypes()->currentText(), u"Semi-colon"_s);
    EXPECT_TRUE(d.headerButton()->isEnabled());
    EXPECT_FALSE(d.importButton()->isEnabled());
    EXPECT_TRUE(d.instructionLabel()->text().startsWith(QLatin1String("Using left mouse button")));
    ImportView* view = d.view();
    click(view->viewport(), view->rawLineRect(1).center());
    ASSERT_EQ(d.step(), 2);
    EXPECT_EQ(d.preview().headerRow, 1);
    EXPECT_EQ(d.preview().headerTexts.mid(0, 3), (QStringList{"Pos", "Code", "Count"}));
    // No header names a part number, but the codes read as part numbers.
    EXPECT_EQ(d.preview().mapping[1], u"Part #"_s);
    EXPECT_EQ(d.findChild<QLabel*>(u"mappingNote"_s)->text(), QString());
    view->viewport()->update();
    // The row without a part number is marked; the others are not.
    const QImage shot = view->viewport()->grab().toImage();
    const int x = view->dataCellRect(0, 2).right() + 20;
    EXPECT_EQ(shot.pixelColor(x, view->dataCellRect(1, 0).center().y()), ImportView::skippedRowColour());
    EXPECT_NE(shot.pixelColor(x, view->dataCellRect(0, 0).center().y()), ImportView::skippedRowColour());

    // Select Header goes back to the lines, the chosen one marked, to click another.
    click(d.headerButton());
    EXPECT_EQ(d.step(), 1);
    EXPECT_TRUE(d.preview().isRawMode());
}

TEST_F(ImportDialogTest, FileThatIsNoTextIsRefusedAtOnce)
{
    Import d;
    d.openFile(write(QByteArrayLiteral("\x7f" "ELF\x02\x01\x01\0\0\0\0"), "tool.csv"));
    EXPECT_EQ(prompts.texts(), QStringList{u"The file is not a text file."_s});
    EXPECT_EQ(d.step(), 0);
    EXPECT_FALSE(d.importButton()->isEnabled());
}

} // namespace

TEST_F(ImportDialogTest, CompareWindowShowsWhatTheRevisionChanged)
{
    sql("Insert into PART ([Part #],[Type]) values ('REV-A','Assembly'),('REV-B','Assembly')");
    sql("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Reference Designator]) values "
        "('REV-A',1,'RES-1',1,'R1'),('REV-A',2,'CAP-1',1,'C1'),('REV-A',3,'IC-1',1,'U1'),"
        "('REV-B',1,'RES-1',2,'R1,R2'),('REV-B',2,'CAP-1',1,'C1'),('REV-B',3,'IC-2',1,'U2')");
    CompareWindow w(u"REV-A"_s, u"REV-B"_s);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidget* t = w.changes();
    ASSERT_EQ(t->topLevelItemCount(), 3);
    QStringList rows;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        rows << t->topLevelItem(i)->text(0) + t->topLevelItem(i)->text(1) + u' ' + t->topLevelItem(i)->text(3);
    EXPECT_EQ(rows, (QStringList{"~RES-1 2", "+IC-2 1", "-IC-1 "}));
    EXPECT_EQ(w.summary()->text(), u"1 added, 1 removed, 1 changed, 1 unchanged"_s);
    // The other way round, the same lines with the marks turned.
    w.fromBox()->setCurrentText(u"REV-B"_s);
    w.toBox()->setCurrentText(u"REV-A"_s);
    EXPECT_EQ(w.summary()->text(), u"1 added, 1 removed, 1 changed, 1 unchanged"_s);
    EXPECT_EQ(t->topLevelItem(1)->text(1), u"IC-1"_s);
}
