// kestrum-mrp: the desktop program.
#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "platform/language.h"
#include "platform/usersettings.h"
#include "platform/widgets/qtplatform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace kestrum;

class MainWindow : public QMainWindow {
public:
    MainWindow()
    {
        setWindowTitle(QStringLiteral("KESTRUM MRP"));
        loadUserName();
        resolveDataLocation(appData());
        initSchema(appData());
        const int lang = UserSettings::readInt(QString::fromLatin1(kLanguageKey), 0);
        if (lang != 0)
            language().load(lang);
        auto* label = new QLabel(this);
        QString text = translate("Data folder") + QStringLiteral(": ") + appData().dataFolder + QStringLiteral("\n\n");
        for (const QString& t : recordTableNames())
            text += t + QStringLiteral("  ") + db().queryText(QStringLiteral("Select count(*) from %1").arg(sqlName(t))) + QLatin1Char('\n');
        label->setText(text);
        label->setMargin(24);
        setCentralWidget(label);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        Database::Scope scope;
        for (const QString& t : displaySaveOrder())
            if (const TableDef* def = appData().table(t))
                saveTableDisplay(*def, t);
        e->accept();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kestrum::installQtPlatform();
    kestrum::Database::instance();  // binds the engine before any window exists
    QLabel splash;
    splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setStyleSheet(QStringLiteral("background:#000080;color:white;font:bold 22px;padding:20px"));
    splash.setText(QStringLiteral("KESTRUM MRP"));
    splash.resize(522, 352);
    splash.show();
    QTimer::singleShot(2000, &splash, &QWidget::close);
    while (splash.isVisible())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    MainWindow w;
    w.showMaximized();
    return app.exec();
}
