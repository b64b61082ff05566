// Writes the documents and report windows for the documentation: the purchase order, the record
// and table prints and the schedule print as PDF, the Schedule and Product Dashboard windows as PNG.
//   kestrum-reportshots OUTPUT_FOLDER SAMPLE.json (as tests/fixtures/shell/demo.json)
#include "bom/allrows.h"
#include "bom/assemblytree.h"
#include "bom/bomgrid.h"
#include "bom/rollup.h"
#include "data/appdata.h"
#include "data/records.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/widgets/printing.h"
#include "reports/dashboardview.h"
#include "reports/printjob.h"
#include "reports/purchaseorder.h"
#include "reports/schedulewindow.h"
#include "reports/tableprint.h"
#include "sampledata.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <tuple>

using namespace kestrum;

namespace {
void save(QWidget& w, const QString& file)
{
    // Handling events and then waiting a tenth of a second lets the window lay itself out and
    // paint before it is grabbed. A picture that cannot be written is only reported, and the run
    // goes on.
    QCoreApplication::processEvents();
    QTest::qWait(100);
    if (!w.grab().save(file))
        std::fprintf(stderr, "kestrum-reportshots: cannot write %s\n", qPrintable(file));
}

void pdf(const QString& file, const std::function<void()>& print)
{
    // The guard is declared after the object it points to, so it is destroyed first and never
    // outlives it. The print call has to stay inside this scope to reach the PDF file.
    PdfPrinting to(file);
    PrintingGuard guard(&to);
    print();
}

// Purchase orders with dates around today, so the schedule shows every urgency.
void addShopDocuments(const QList<SampleTable>& sample)
{
    (void)setGlobalParam(QStringLiteral("CompanyName"), QStringLiteral("Kestrel Motion Ltd"));
    (void)setGlobalParam(QStringLiteral("Address"), QStringLiteral("Unit 4, Riverside Works, Leeds LS10 1AB"));
    (void)setGlobalParam(QStringLiteral("Country"), QStringLiteral("United Kingdom"));
    (void)setGlobalParam(QStringLiteral("Phone"), QStringLiteral("+44 113 555 0190"));
    (void)setGlobalParam(QStringLiteral("Fax"), QStringLiteral("+44 113 555 0191"));
    // The digits in the format are copied as they are, so the time is nine o'clock whenever the
    // program runs. On 10 May, day(-6) gives the 4th of May at 09:00:00.
    const auto day = [](int offset) { return QDateTime::currentDateTime().addDays(offset).toString(QStringLiteral("yyyy-MM-dd 09:00:00")); };
    const QString order = QStringLiteral("ORD000001"), po = QStringLiteral("PO"), poNumber = QStringLiteral("PO #");
    Database::Scope scope;
    (void)updateByKey(QStringLiteral("ORD"), QStringLiteral("Order #"), order,
                      {{QStringLiteral("Created"), day(-6)}, {QStringLiteral("Need-By"), day(16)}});
    (void)updateByKey(po, poNumber, QStringLiteral("PO000001"),
                      {{QStringLiteral("Created"), day(-6)}, {QStringLiteral("Due Date"), day(1)}, {QStringLiteral("Status"), QStringLiteral("Placed")},
                       {QStringLiteral("Address"), QStringLiteral("300 S Riverside Plaza, Chicago IL")},
                       {QStringLiteral("Phone"), QStringLiteral("+1 800 555 0100")}, {QStringLiteral("E-Mail"), QStringLiteral("orders@newark.example")},
                       {QStringLiteral("Shipping Method"), QStringLiteral("UPS Express")}, {QStringLiteral("User"), QStringLiteral("M. Okafor")},
                       {QStringLiteral("Sub-Total"), QStringLiteral("398.20")}, {QStringLiteral("Tax"), QStringLiteral("0")},
                       {QStringLiteral("Shipping Cost"), QStringLiteral("14.40")}, {QStringLiteral("Total"), QStringLiteral("412.60")}});
    (void)updateByKey(po, poNumber, QStringLiteral("PO000002"),
                      {{QStringLiteral("Created"), day(-5)}, {QStringLiteral("Due Date"), day(4)}, {QStringLiteral("Status"), QStringLiteral("Placed")}});
    // Since 0 in due stands for no date, this table cannot describe a purchase that is due today.
    struct Purchase {
        const char *number, *status, *vendor;
        int created, due;  // days from today; due 0: no date
        const char* total;
    };
    // These add the cases that the two orders above lack: one placed and a day overdue, one only
    // created and without a due date, and one already stocked whose date has passed.
    for (const Purchase& p : {Purchase{"PO000003", "Placed", "Allied Coils", -6, -1, "95.00"}, Purchase{"PO000004", "Created", "Newark", -2, 0, "36.00"},
                              Purchase{"PO000005", "Stocked", "Allied Coils", -6, -3, "12.00"}})
        insertRecord(po, {{poNumber, QString::fromLatin1(p.number)}, {QStringLiteral("Order #"), order},
                          {QStringLiteral("Status"), QString::fromLatin1(p.status)}, {QStringLiteral("Vendor"), QString::fromLatin1(p.vendor)},
                          {QStringLiteral("Created"), day(p.created)}, {QStringLiteral("Due Date"), p.due == 0 ? QString() : day(p.due)},
                          {QStringLiteral("Total"), QString::fromLatin1(p.total)}});
    struct Line {
        const char *part, *description;
        int quantity;
        double cost;
    };
    const Line lines[] = {{"U-STM32F4", "Microcontroller ARM Cortex-M4 LQFP64", 10, 7.85},
                          {"U-LM2596", "Step-down regulator 3A TO-263", 10, 2.40},
                          {"C-100N-0603", "Capacitor 100nF 50V X7R 0603", 200, 0.02},
                          {"R-10K-0603", "Resistor 10k 1% 0603", 100, 0.01},
                          {"J-TERM-4", "Terminal block 4 pole 5.08mm", 30, 0.62},
                          {"LED-G-0805", "LED green 0805 20 mA", 40, 0.09},
                          {"X-8M-HC49", "Crystal 8 MHz HC-49/S", 10, 0.35},
                          {"D-SS34", "Schottky diode 3A 40V SMA", 20, 0.12}};
    // Item numbers follow the order of the array, from 1 to 8.
    int item = 1;
    // Extended is rounded to two decimals by way of text, so that 30 pieces at 0.62 are stored as
    // 18.6 without stray binary digits from the multiplication.
    for (const Line& l : lines)
        insertRecord(QStringLiteral("POITEMS"),
                     {{QStringLiteral("Order #"), order}, {poNumber, QStringLiteral("PO000001")}, {QStringLiteral("Item"), item++},
                      {QStringLiteral("Quantity"), l.quantity}, {QStringLiteral("Part #"), QString::fromLatin1(l.part)},
                      {QStringLiteral("Description"), QString::fromLatin1(l.description)}, {QStringLiteral("Cost"), l.cost},
                      {QStringLiteral("Extended"), QString::number(l.quantity * l.cost, 'f', 2).toDouble()},
                      {QStringLiteral("Status"), QStringLiteral("Placed")}});
    // Both tuples must have the same type for the list to compile, so the hours are written as 5.0
    // and not 5.
    for (const auto& [resource, rate, hours] : {std::tuple{"Assembly", 38, 5.0}, std::tuple{"Test", 45, 7.5}})
        insertRecord(QStringLiteral("WORKORDER"), {{QStringLiteral("Order #"), order}, {QStringLiteral("Resource"), QString::fromLatin1(resource)},
                                                   {QStringLiteral("Rate"), rate}, {QStringLiteral("Target Hours"), hours}});
    // Categories by the part numbers' prefixes, and a sales price, for the dashboard.
    const QList<std::pair<QStringList, QString>> categories = {
        {{QStringLiteral("U-")}, QStringLiteral("Semiconductors")},
        {{QStringLiteral("R-"), QStringLiteral("C-"), QStringLiteral("L-")}, QStringLiteral("Passives")},
        {{QStringLiteral("ENC-"), QStringLiteral("J-")}, QStringLiteral("Mechanical")}};
    // Only a PART table that has a part number column is used. The numbers come from the sample as
    // it was read, not from a query.
    for (const SampleTable& t : sample) {
        const qsizetype numberColumn = t.columns.indexOf(QStringLiteral("Part #"));
        if (t.table != QLatin1String("PART") || numberColumn < 0)
            continue;
        for (const SqlValues& row : t.rows) {
            const QString number = row[numberColumn].text();
            // The hyphen belongs to the prefix: "C-100N-0603" becomes Passives, while "CTL-100"
            // matches nothing and keeps its category. No prefix is the start of another, so a part
            // gets at most one category and the order of the list does not matter.
            for (const auto& [prefixes, category] : categories)
                for (const QString& prefix : prefixes)
                    if (number.startsWith(prefix, Qt::CaseInsensitive))
                        (void)updatePart(number, {{QStringLiteral("Category"), category}});
        }
    }
    (void)updatePart(QStringLiteral("CTL-100"), {{QStringLiteral("Sales Price"), 420}});
}
} // namespace

// Builds a throwaway data store, fills it, and then produces the PDF files, the preview picture
// and the two window pictures in turn. Wrong usage returns 2, and a failure to set up the data
// returns 1. There is no main event loop; events are handled inside the waits and the modal
// preview.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrum-reportshots OUTPUT_FOLDER SAMPLE.json\n");
        return 2;
    }
    // Declared before the application object, so the folder is removed after the application has
    // gone. The settings variable is set before any start-up step, which keeps the run away from
    // the user's own settings.
    QTemporaryDir tmp;
    qputenv("KESTRUM_SETTINGS_FILE", (tmp.path() + QStringLiteral("/settings.ini")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    resolveDataLocation(appData(), tmp.path() + QStringLiteral("/sample"));
    if (!initSchema(appData()))
        return 1;  // the reason was told
    QString error;
    const QList<SampleTable> sample = addSampleData(QString::fromLocal8Bit(argv[2]), &error);
    // An empty list is treated as failure, with the reason taken from error.
    if (sample.isEmpty()) {
        std::fprintf(stderr, "kestrum-reportshots: %s\n", qPrintable(error));
        return 1;
    }
    // Has to follow addSampleData: it updates ORD000001, PO000001 and PO000002 by key, where the
    // other purchase orders are inserted, and it goes through the sample's parts to set their
    // categories.
    addShopDocuments(sample);
    // Comes after the last change to the parts, so the assemblies are loaded from the finished
    // data.
    loadAssemblies(assemblyList());

    pdf(out + QStringLiteral("/purchase-order.pdf"), [] { printPurchaseOrder(nullptr, QStringLiteral("PO000001")); });
    pdf(out + QStringLiteral("/schedule.pdf"), [] { printSchedule(nullptr, QStringLiteral("ORD000001")); });
    // The table pointer is dereferenced at once, so the schema must know a table named ORD.
    pdf(out + QStringLiteral("/order-record.pdf"), [] { printRecord(nullptr, *appData().table(QStringLiteral("ORD")), 1); });
    pdf(out + QStringLiteral("/parts-table.pdf"), [] {
        const TableDef& def = *appData().table(QStringLiteral("PART"));
        printTable(nullptr, visibleRowsOf(def), def);
    });

    // The preview every print command shows first.
    QTimer::singleShot(800, [&out] {
        // The timer is set before runPrintout because that call does not return while the preview
        // is open; this code runs from the preview's own event loop. If no modal window is up
        // after 800 ms, no picture is taken and nothing is closed.
        if (QWidget* preview = QApplication::activeModalWidget()) {
            preview->resize(1000, 800);
            // Gives the preview time to redraw at its new size; save then waits a little longer.
            QTest::qWait(300);
            save(*preview, out + QStringLiteral("/print-preview.png"));
            // Closing the dialog lets runPrintout return. Without it the program would stop here
            // until somebody closed the preview by hand.
            qobject_cast<QDialog*>(preview)->reject();
        }
    });
    const PurchaseOrderContents po = readPurchaseOrderContents(QStringLiteral("PO000001"));
    // This runs outside pdf(), so the job goes through the preview instead of straight into a
    // file. The contents are captured by reference, which works because po lives until main ends.
    runPrintout(nullptr, [&po](PrintJob& job) { drawPurchaseOrder(job, po); });

    Schedule schedule(QStringLiteral("ORD000001"), {});
    // A fixed size keeps the picture's dimensions from depending on the window's default.
    schedule.resize(1200, 420);
    schedule.show();
    save(schedule, out + QStringLiteral("/schedule.png"));

    // The list holds one default-constructed panel. The labour cost is worked out from it for
    // CTL-100 before the window is built, and is passed to the constructor as a finished figure.
    QList<BomPanel> panels(1);
    ProductDashboard dashboard(QStringLiteral("CTL-100"), laborCost(panels, QStringLiteral("CTL-100")));
    dashboard.show();
    save(dashboard, out + QStringLiteral("/dashboard.png"));
    return 0;
}
