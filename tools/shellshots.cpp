// Writes screenshots of the desktop program's windows (splash, main window on an empty data set
// and on the sample workshop data, Setup, the record editor, Create Order and the part search
// window) as PNG files, for the documentation.
//   kestrum-shots OUTPUT_FOLDER SAMPLE.json (as tests/fixtures/shell/demo.json)
#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "mainwindow/application.h"
#include "mainwindow/mainwindow.h"
#include "platform/language.h"
#include "sampledata.h"
#include "shell/assemblytreeview.h"
#include "shell/gridpane.h"
#include "shell/picturemenu.h"
#include "shell/setupdialog.h"
#include "shell/splash.h"
#include "views/createorderdialog.h"
#include "views/editrecord.h"
#include "views/partsearchwindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace kestrum;

namespace {
// Handles pending events, then waits 100 ms with the event loop running, so a window just shown
// can lay out and paint first. The widget is rendered by itself, so windows overlapping it do not
// appear. A failed write is only reported and the run goes on.
void save(QWidget& w, const QString& file)
{
    QCoreApplication::processEvents();
    QTest::qWait(100);
    if (!w.grab().save(file))
        std::fprintf(stderr, "kestrum-shots: cannot write %s\n", qPrintable(file));
}
} // namespace

// Returns 2 for a wrong argument count, 1 when the schema or the sample rows fail, and otherwise
// 0, even if a picture could not be written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrum-shots OUTPUT_FOLDER SAMPLE.json\n");
        return 2;
    }
    QTemporaryDir tmp;
    // Set before the application objects exist, so that code reading the variable during set-up
    // already finds the temporary path.
    qputenv("KESTRUM_SETTINGS_FILE", (tmp.path() + QStringLiteral("/settings.ini")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    Database::instance();
    application().setUp();
    const QSize size(1400, 860);

    Splash splash(false);
    splash.show();
    save(splash, out + QStringLiteral("/splash.png"));
    splash.close();

    {
        // The block destroys this window before the data location moves to the sample folder.
        MainWindow empty(tmp.path() + QStringLiteral("/empty"));
        empty.resize(size);
        empty.show();
        save(empty, out + QStringLiteral("/main-empty.png"));
    }

    const QString sample = tmp.path() + QStringLiteral("/sample");
    // The order matters: location, then tables, then rows, and only then the window that shows
    // them.
    resolveDataLocation(appData(), sample);
    if (!initSchema(appData()))
        return 1;  // the reason was told
    QString error;
    if (addSampleData(QString::fromLocal8Bit(argv[2]), &error).isEmpty()) {
        std::fprintf(stderr, "kestrum-shots: %s\n", qPrintable(error));
        return 1;
    }

    MainWindow main(sample);
    main.resize(size);
    main.show();
    main.tree()->expandAll();
    save(main, out + QStringLiteral("/main-bom.png"));
    PictureMenu* menu = main.imageMenu();
    const int parts = 2;
    // Aims at the item's middle: with a left edge of 200 and a width of 80, x is 200 + 5 + 40 =
    // 245.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      QPoint(menu->itemLeft(parts) + 5 + menu->items()[parts].width / 2, 60));
    // Moves without clicking, so item 2 stays the one clicked while the pointer rests on item 4.
    QTest::mouseMove(menu, QPoint(menu->itemLeft(4) + 5 + menu->items()[4].width / 2, 60));
    save(main, out + QStringLiteral("/main-parts.png"));

    SetupDialog setup(&main);
    // show() returns at once, whereas exec() would block before the picture is taken.
    setup.show();
    save(setup, out + QStringLiteral("/setup.png"));
    setup.close();

    EditRecord editor(QStringLiteral("PART"), 1, &main);
    editor.show();
    save(editor, out + QStringLiteral("/record-editor.png"));
    editor.close();

    CreateOrderDialog order(&main);
    order.show();
    save(order, out + QStringLiteral("/create-order.png"));
    order.close();

    PartSearchWindow* search = PartSearchWindow::of(main.grid());
    search->showWindow();
    save(*search, out + QStringLiteral("/part-search.png"));
    return 0;
}
