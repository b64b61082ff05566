#include "shell/helpkey.h"

#include "shell/vennic.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPrintPreviewDialog>
#include <QWidget>

namespace kestrum {

namespace {
struct WindowTopic {
    const char* id;
    const char* topic;
};
// Dialog ids and their pages.
constexpr WindowTopic kTopics[] = {
    {"140", "record"},       {"137", "orders"},      {"2001", "import"},      {"274", "partsearch"},
    {"159", "setup"},        {"136", "columns"},     {"2002", "columns"},     {"162", "attachments"},
    {"166", "attachments"},  {"151", "grid"},        {"168", "grid"},         {"167", "schedule"},
    {"172", "dashboard"},    {"shortagesWindow", "purchasing"}, {"currencyRates", "purchasing"},
};
} // namespace

QString helpTopicOf(const QWidget* window)
{
    if (!window)
        return {};
    if (qobject_cast<const QPrintPreviewDialog*>(window))
        return QStringLiteral("printing");
    const QString id = window->objectName();
    for (const WindowTopic& t : kTopics)
        if (id == QLatin1String(t.id))
            return QString::fromLatin1(t.topic);
    return {};
}

QStringList helpTopics()
{
    QStringList topics{QStringLiteral("printing")};
    for (const WindowTopic& t : kTopics)
        if (!topics.contains(QLatin1String(t.topic)))
            topics << QString::fromLatin1(t.topic);
    return topics;
}

HelpKey::HelpKey(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }

HelpKey::~HelpKey()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget)
        return false;
    showHelp(helpTopicOf(widget->window()));
    return true;
}

} // namespace kestrum
