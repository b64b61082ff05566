// Writes the documents and report windows for the documentation: the purchase order, the record
// and table prints and the schedule print as PDF, the Schedule and Product Dashboard windows as PNG.
//   kestrum-reportshots OUTPUT_FOLDER SAMPLE.sql
#include "bom/assemblytree.h"
#include "bom/bomgrid.h"
#include "bom/rollup.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/widgets/printing.h"
#include "reports/dashboardview.h"
#include "reports/printjob.h"
#include "reports/purchaseorder.h"
#include "reports/schedulewindow.h"
#include "reports/tableprint.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace kestrum;

namespace {
void save(QWidget& w, const QString& file)
{
    QCoreApplication::processEvents();
    QTest::qWait(100);
    if (!w.grab().save(file))
        std::fprintf(stderr, "kestrum-reportshots: cannot write %s\n", qPrintable(file));
}

void pdf(const QString& file, const std::function<void()>& print)
{
    PdfPrinting to(file);
    PrintingGuard guard(&to);
    print();
}

// Purchase orders with dates around today, so the schedule shows every urgency.
void addShopDocuments()
{
    setGlobalParam(QStringLiteral("CompanyName"), QStringLiteral("Kestrel Motion Ltd"));
    setGlobalParam(QStringLiteral("Address"), QStringLiteral("Unit 4, Riverside Works, Leeds LS10 1AB"));
    setGlobalParam(QStringLiteral("Country"), QStringLiteral("United Kingdom"));
    setGlobalParam(QStringLiteral("Phone"), QStringLiteral("+44 113 555 0190"));
    setGlobalParam(QStringLiteral("Fax"), QStringLiteral("+44 113 555 0191"));
    const auto day = [](int offset) { return QDateTime::currentDateTime().addDays(offset).toString(QStringLiteral("yyyy-MM-dd 09:00:00")); };
    Database::Scope scope;
    db().queryText(QStringLiteral("Update ORD set [Created] = %1, [Need-By] = %2 where [Order #] = 'ORD000001'").arg(sqlText(day(-6)), sqlText(day(16))));
    db().queryText(QStringLiteral("Update PO set [Created] = %1, [Due Date] = %2, [Status] = 'Placed', [Address] = '300 S Riverside Plaza, Chicago IL', "
                                  "[Phone] = '+1 800 555 0100', [E-Mail] = 'orders@newark.example', [Shipping Method] = 'UPS Express', "
                                  "[Created] = %1, [User] = 'M. Okafor', [Sub-Total] = '398.20', [Tax] = '0', [Shipping Cost] = '14.40', [Total] = '412.60' "
                                  "where [PO #] = 'PO000001'").arg(sqlText(day(-6)), sqlText(day(1))));
    db().queryText(QStringLiteral("Update PO set [Created] = %1, [Due Date] = %2, [Status] = 'Placed' where [PO #] = 'PO000002'").arg(sqlText(day(-5)), sqlText(day(4))));
    db().queryText(QStringLiteral("Insert into PO ([PO #],[Order #],[Status],[Vendor],[Created],[Due Date],[Total]) values "
                                  "('PO000003','ORD000001','Placed','Allied Coils',%1,%2,'95.00'),"
                                  "('PO000004','ORD000001','Created','Newark',%3,'','36.00'),"
                                  "('PO000005','ORD000001','Stocked','Allied Coils',%4,%5,'12.00')")
                       .arg(sqlText(day(-6)), sqlText(day(-1)), sqlText(day(-2)), sqlText(day(-6)), sqlText(day(-3))));
    const char* lines[][4] = {{"U-STM32F4", "Microcontroller ARM Cortex-M4 LQFP64", "10", "7.85"},
                              {"U-LM2596", "Step-down regulator 3A TO-263", "10", "2.40"},
                              {"C-100N-0603", "Capacitor 100nF 50V X7R 0603", "200", "0.02"},
                              {"R-10K-0603", "Resistor 10k 1% 0603", "100", "0.01"},
                              {"J-TERM-4", "Terminal block 4 pole 5.08mm", "30", "0.62"},
                              {"LED-G-0805", "LED green 0805 20 mA", "40", "0.09"},
                              {"X-8M-HC49", "Crystal 8 MHz HC-49/S", "10", "0.35"},
                              {"D-SS34", "Schottky diode 3A 40V SMA", "20", "0.12"}};
    int item = 1;
    for (const auto& l : lines) {
        const double extended = QString::fromLatin1(l[2]).toDouble() * QString::fromLatin1(l[3]).toDouble();
        db().queryText(QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Description],[Cost],[Extended],[Status]) "
                                      "values ('ORD000001','PO000001',%1,%2,%3,%4,%5,%6,'Placed')")
                           .arg(item++).arg(QString::fromLatin1(l[2]), sqlText(QString::fromLatin1(l[0])), sqlText(QString::fromLatin1(l[1])),
                                QString::fromLatin1(l[3]), QString::number(extended, 'f', 2)));
    }
    db().queryText(QStringLiteral("Insert into WORKORDER ([Order #],[Resource],[Rate],[Target Hours]) values ('ORD000001','Assembly',38,5),('ORD000001','Test',45,7.5)"));
    // Categories and a sales price for the dashboard.
    db().queryText(QStringLiteral("Update PART set [Category] = 'Semiconductors' where [Part #] like 'U-%'"));
    db().queryText(QStringLiteral("Update PART set [Category] = 'Passives' where [Part #] like 'R-%' or [Part #] like 'C-%' or [Part #] like 'L-%'"));
    db().queryText(QStringLiteral("Update PART set [Category] = 'Mechanical' where [Part #] like 'ENC-%' or [Part #] like 'J-%'"));
    db().queryText(QStringLiteral("Update PART set [Sales Price] = 420 where [Part #] = 'CTL-100'"));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrum-reportshots OUTPUT_FOLDER SAMPLE.sql\n");
        return 2;
    }
    QTemporaryDir tmp;
    qputenv("KESTRUM_SETTINGS_FILE", (tmp.path() + QStringLiteral("/settings.ini")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    resolveDataLocation(appData(), tmp.path() + QStringLiteral("/sample"));
    initSchema(appData());
    QFile sql(QString::fromLocal8Bit(argv[2]));
    if (!sql.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kestrum-reportshots: cannot read %s\n", argv[2]);
        return 1;
    }
    db().queryText(QString::fromUtf8(sql.readAll()));
    addShopDocuments();
    loadAssemblies(assemblyList());

    pdf(out + QStringLiteral("/purchase-order.pdf"), [] { printPurchaseOrder(nullptr, QStringLiteral("PO000001")); });
    pdf(out + QStringLiteral("/schedule.pdf"), [] { printSchedule(nullptr, QStringLiteral("ORD000001")); });
    pdf(out + QStringLiteral("/order-record.pdf"), [] { printRecord(nullptr, *appData().table(QStringLiteral("ORD")), 1); });
    pdf(out + QStringLiteral("/parts-table.pdf"), [] {
        const TableDef& def = *appData().table(QStringLiteral("PART"));
        printTable(nullptr, tableStatement(def), def);
    });

    // The preview every print command shows first.
    QTimer::singleShot(800, [&out] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            preview->resize(1000, 800);
            QTest::qWait(300);
            save(*preview, out + QStringLiteral("/print-preview.png"));
            qobject_cast<QDialog*>(preview)->reject();
        }
    });
    runPrintout(nullptr, [](PrintJob& job) { drawPurchaseOrder(job, QStringLiteral("PO000001")); });

    Schedule schedule(QStringLiteral("ORD000001"), {});
    schedule.resize(1200, 420);
    schedule.show();
    save(schedule, out + QStringLiteral("/schedule.png"));

    QList<BomPanel> panels(1);
    ProductDashboard dashboard(QStringLiteral("CTL-100"), laborCost(panels, QStringLiteral("CTL-100")));
    dashboard.show();
    save(dashboard, out + QStringLiteral("/dashboard.png"));
    return 0;
}
