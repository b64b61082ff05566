// A data set whose database cannot be written: the desktop says so once when it starts, offers
// no edits, and a command that would write is refused with one message; the file stays as it was.
#include "mainwindow/mainwindow.h"
#include "shell/commandstrip.h"
#include "shell/picturemenu.h"
#include "support/testenv.h"
#include "views/bomview.h"

#include "bom/assemblytree.h"
#include "bom/linerules.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/database.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

class ReadOnlyDataSetTest : public DataStoreTest {
protected:
    void TearDown() override
    {
        delete window;
        db().setReadOnlyAccess(false);
        DataStoreTest::TearDown();
    }

    MainWindow* window = nullptr;
};

TEST_F(ReadOnlyDataSetTest, SaidOnceAtStartNoEditStartsAndAWriteIsRefusedOnce)
{
    SKIP_ON_SERVER("a read-only file");
    sql(u"Insert into PART ([Part #],[Type],[Status]) values ('A1','Assembly','OK')"_s);
    sql(u"Insert into PART ([Part #],[Type],[Status],[Part Cost]) values ('R1','Part','OK','0.25')"_s);
    sql(u"Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values ('A1',1,'R1',1,'0.25')"_s);
    const QString file = appData().databasePath();
    const QByteArray before = digest(file);
    // A file mode of 0444 does not stop root, who runs these tests: the database is opened for
    // reading only instead, which refuses every write as an unwritable file does.
    db().setReadOnlyAccess(true);
    prompts.clear();

    window = new MainWindow(location);
    window->resize(1300, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString notice = u"The database %1 is read-only: changes cannot be saved."_s.arg(QDir::toNativeSeparators(file));
    EXPECT_EQ(prompts.texts(), QStringList{notice});

    // The commands that write are off; Print stays.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(window->miniMenu()->slot(i).enabled, i == 3) << i;

    // A click on a quantity starts no edit.
    auto* view = qobject_cast<BomView*>(window->grid());
    ASSERT_NE(view, nullptr);
    view->setCurrentAssembly(u"A1"_s);
    view->reload();
    QCoreApplication::processEvents();
    view->canvas()->viewport()->grab();
    int quantity = -1;
    for (int c = 0; c < view->panelModel(0)->columnCount(); ++c)
        if (view->panelModel(0)->columns()[c].name == u"Quantity"_s)
            quantity = c;
    ASSERT_GE(quantity, 0);
    const QRectF cell = view->panelLayout().cellRect(0, 0, quantity);
    QTest::mouseClick(view->canvas()->viewport(), Qt::LeftButton, {}, view->viewportPoint(cell.center()));
    EXPECT_EQ(view->cellEditor(), nullptr);
    EXPECT_FALSE(view->panelModel(0)->flags(view->panelModel(0)->index(0, quantity)) & Qt::ItemIsEditable);

    // Each command that would write is refused once, with the same words.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"the Delete key", [&] { QTest::keyClick(view->canvas()->viewport(), Qt::Key_Delete); }},
        {"undo", [&] { window->undo(); }},
        {"Import of the picture menu",
         [&] {
             PictureMenu* menu = window->imageMenu();
             QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->itemLeft(8) + 5 + menu->items()[8].width / 2, 60));
         }},
        {"a cell committed through the bill rules",
         [&] {
             GridState grid;
             EditContext edit;
             edit.table = u"BOM"_s;
             edit.column = u"Quantity"_s;
             edit.rowId = sql(u"Select id from BOM"_s).toLongLong();
             edit.oldText = u"1"_s;
             edit.newText = u"8"_s;
             edit.panelAssembly = u"A1"_s;
             EXPECT_FALSE(commitCell(grid, edit));
         }},
    };
    window->imageMenu()->grab();  // the first paint measures the picture menu
    for (const auto& command : commands) {
        QCoreApplication::processEvents();  // the user's next command
        prompts.clear();
        command.run();
        EXPECT_EQ(prompts.texts(), QStringList{notice}) << command.name;
    }

    window->close();
    EXPECT_EQ(digest(file), before);
}

} // namespace
} // namespace kestrum::test
