#include "platform/widgets/helptopic.h"

#include <QPrintPreviewDialog>
#include <QWidget>

namespace kestrum {

namespace {
constexpr char kHelpTopic[] = "helpTopic";
} // namespace

void setHelpTopic(QWidget* window, const char* topic) { window->setProperty(kHelpTopic, QString::fromLatin1(topic)); }

QString helpTopicOf(const QWidget* window)
{
    if (!window)
        return {};
    // The print preview is Qt's own window: its page is known by its kind.
    if (qobject_cast<const QPrintPreviewDialog*>(window))
        return QStringLiteral("printing");
    return window->property(kHelpTopic).toString();
}

} // namespace kestrum
