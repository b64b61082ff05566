/*
 * Watches the key events of the whole application and turns Delete and Insert into requests to the
 * grid. The filter runs through a chain of refusals, from the kind of event to the read-only
 * check, and calls the grid when none applies. It returns false in each case, so the focused
 * widget still gets its key.
 */
#include "shell/keyforwarder.h"

#include "data/database.h"
#include "shell/gridpane.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kestrum {

KeyForwarder::KeyForwarder(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow)
{
    qApp->installEventFilter(this);
}

KeyForwarder::~KeyForwarder() { qApp->removeEventFilter(this); }

bool KeyForwarder::isTextInput(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    // A combo box with a fixed list takes no typing, so it does not keep the keys from the grid.
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // A key travels up the parents of its widget; act once, for the widget it was sent to.
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget the key goes to the window itself, so only a window is accepted as
    // target then.
    if (!target || (focus ? target != focus : !target->isWindow()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool down = type == QEvent::KeyPress;
    // Repeats are dropped, so holding Delete down makes one request and not a series of them.
    if (!down || key->isAutoRepeat() || (key->key() != Qt::Key_Delete && key->key() != Qt::Key_Insert))
        return false;
    // grid_ is a QPointer and turns null when the grid is destroyed, so a stale grid is not
    // called.
    GridPane* grid = grid_;
    if (!grid || QApplication::activeWindow() != main_ || target->window() != main_ || isTextInput(target))
        return false;
    // Asked last, when the key is known to be meant for the grid; other keys do not reach this
    // check.
    if (db().tellReadOnly())
        return false;  // Delete and Insert would write
    if (key->key() == Qt::Key_Delete)
        grid->deleteRequest();
    else
        grid->insertRequest();
    return false;  // the key itself goes on to its widget
}

} // namespace kestrum
