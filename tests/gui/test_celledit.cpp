// The cell editor over a table of records: the control a column gets, typing and committing,
// Escape, and what a click on a link cell does.
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "platform/desktop.h"
#include "support/testenv.h"
#include "views/celldelegate.h"
#include "views/celleditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

// Edits records through a real table view and checks the outcome in the database, not in the
// model. A test inserts a record, show() binds the view to its table, and openEditor() starts
// editing and returns the resulting control. Simulated keys or a combo box signal then commit or
// cancel, and stored() reads the value back. show() has to run before openEditor(), which looks up
// its column in the loaded model. The link and picture tests call CellEditor directly, without the
// view.
class CellEditTest : public DataStoreTest {
protected:
    void show(const QString& table)
    {
        RowSource s;
        s.table = table;
        model.setSource(s);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(900, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    int column(const QString& name)
    {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.columns()[c].name == name)
                return c;
        return -1;
    }
    // Returns the editor the view holds for the cell, or else the widget with the focus. Callers
    // cast it to the control they expect, so a wrong kind of editor shows up as null.
    QWidget* openEditor(int row, const QString& name)
    {
        const QModelIndex i = model.index(row, column(name));
        view.setCurrentIndex(i);
        view.edit(i);
        return view.indexWidget(i) ? view.indexWidget(i) : QApplication::focusWidget();
    }
    // Reads the row with the lowest id, so the record under test has to be the first one in its
    // table.
    QString stored(const QString& table, const QString& column)
    {
        return sql(u"Select %1 from %2 order by id limit 1"_s.arg(sqlName(column), sqlName(table)));
    }

    // The view owns neither the model nor the delegate. Declared last, it is destroyed first,
    // while both still exist.
    RecordModel model;
    CellDelegate delegate;
    QTableView view;
};

TEST_F(CellEditTest, TypingAndEnterCommitsEscapeLeavesTheCellUnchanged)
{
    sql(u"Insert into VENDOR ([Vendor],[Contact]) values ('Acme','Ann')"_s);
    show(u"VENDOR"_s);
    auto* edit = qobject_cast<QLineEdit*>(openEditor(0, u"Contact"_s));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), u"textEditor"_s);
    EXPECT_EQ(edit->selectedText(), u"Ann"_s);  // all selected: typing replaces it
    // The apostrophe has to reach the database intact, although it also delimits SQL strings.
    QTest::keyClicks(edit, u"O'Brien"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits on a queued call
    EXPECT_EQ(stored(u"VENDOR"_s, u"Contact"_s), u"O'Brien"_s);

    edit = qobject_cast<QLineEdit*>(openEditor(0, u"Contact"_s));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, u"Zed"_s);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(u"VENDOR"_s, u"Contact"_s), u"O'Brien"_s);
}

TEST_F(CellEditTest, StatusOfAPurchaseOrderOffersItsTenStatusesAndCommitsTheChoice)
{
    sql(u"Insert into PO ([PO #],[Status],[Due Date]) values ('PO1','Placed','2015-03-07 00:00:00')"_s);
    show(u"PO"_s);
    auto* box = qobject_cast<QComboBox*>(openEditor(0, u"Status"_s));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), u"fixedListEditor"_s);
    EXPECT_EQ(box->count(), 10);
    EXPECT_EQ(box->currentText(), u"Placed"_s);
    box->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated, which Qt reserves for a choice by the user, so
    // the test emits it. No events are processed before the read below: the commit has to happen
    // inside the signal.
    emit box->activated(4);
    EXPECT_EQ(stored(u"PO"_s, u"Status"_s), u"Received"_s);

    auto* date = qobject_cast<QDateTimeEdit*>(openEditor(0, u"Due Date"_s));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), QDate(2015, 3, 7));
    date->setDate(QDate(2015, 3, 9));
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(u"PO"_s, u"Due Date"_s), u"2015-03-09 00:00:00"_s);
}

TEST_F(CellEditTest, LinkClicksOpenOnlySafeTargetsAndHandRecordLinksBack)
{
    test::RecordingDesktop& recorder = test::recordingDesktop();
    recorder.clear();
    const QRect cell(100, 40, 120, 20);
    // QRect::right() is the last pixel inside, 100 + 120 - 1 = 219, so onIcon is at x 214 and
    // inText at x 105.
    const QPoint onIcon(cell.right() - 5, cell.center().y()), inText(cell.left() + 5, cell.center().y());
    // The action depends on where the click falls and whether there is text. The icon of a part
    // number is declined, leaving the link to the caller, but an empty cell is edited even there.
    // Web, mail and file links answer Nothing, also when the target is refused.
    const struct {
        const char* table;
        const char* column;
        const char* text;
        QPoint point;
        CellEditor::Click::Action action;
        const char* opened;
    } cases[] = {
        {"BOM", "Part #", "R1", onIcon, CellEditor::Click::Decline, ""},
        {"BOM", "Part #", "R1", inText, CellEditor::Click::Edit, ""},
        {"BOM", "Part #", "", onIcon, CellEditor::Click::Edit, ""},
        {"VENDOR", "Website", "example.com", onIcon, CellEditor::Click::Nothing, "http://example.com"},
        {"VENDOR", "Website", "javascript:alert(1)", onIcon, CellEditor::Click::Nothing, ""},
        {"VENDOR", "Website", "example.com", inText, CellEditor::Click::Edit, ""},
        {"VENDOR", "E-Mail", "ann@example.com", onIcon, CellEditor::Click::Nothing, "mailto:ann@example.com"},
        {"VENDOR", "Logo", "../../etc/passwd", onIcon, CellEditor::Click::Nothing, ""},
    };
    for (const auto& c : cases) {
        recorder.opened.clear();
        CellEditor::CellAt at{QString::fromUtf8(c.table), QString::fromUtf8(c.column), 1, false, QString::fromUtf8(c.text), cell, c.point};
        EXPECT_EQ(CellEditor::onCellClick(nullptr, at).action, c.action) << c.column << " " << c.text;
        // An empty list joins to an empty string, matching the cases that open nothing; a second
        // opening would add a '|' and fail.
        EXPECT_EQ(recorder.opened.join(QLatin1Char('|')), QString::fromUtf8(c.opened)) << c.column << " " << c.text;
    }
}

TEST_F(CellEditTest, ChoosingAPictureNeverDestroysOneAlreadyInPictures)
{
    const QString pictures = appData().picturesFolder();
    QDir().mkpath(pictures);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(pictures + u"/board.png"_s, "old picture");
    write(tmp.filePath(u"board.png"_s), "new picture");
    write(tmp.filePath(u"same.png"_s), "same");
    write(pictures + u"/same.png"_s, "same");

    // Three ways a name can be taken already: a source that is itself in the folder keeps its
    // name, equal content reuses the existing file, and different content gets a numbered name.
    EXPECT_EQ(CellEditor::copyInto(pictures + u"/board.png"_s, pictures), u"board.png"_s);
    EXPECT_EQ(CellEditor::copyInto(tmp.filePath(u"same.png"_s), pictures), u"same.png"_s);
    EXPECT_EQ(CellEditor::copyInto(tmp.filePath(u"board.png"_s), pictures), u"board (2).png"_s);
    QFile old(pictures + u"/board.png"_s);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old picture"));
    EXPECT_FALSE(CellEditor::copyInto(tmp.filePath(u"missing.png"_s), pictures).has_value());
}

} // namespace
} // namespace kestrum::test
