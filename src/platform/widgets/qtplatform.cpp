/*
 * Answers requests for message boxes, busy feedback, file choices, the clipboard and opening links
 * with Qt Widgets. installQtPlatform() registers one long-lived object per service behind the
 * platform interfaces. Boxes and dialogs run modally over the active window, so a call returns
 * once the user has answered. A cancelled file or folder dialog gives an empty string or list.
 */
#include "platform/widgets/qtplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace kestrum {

namespace {
// Qt's own file dialog reads a typed name holding '"' as a list of quoted names ("a" "b"): a file
// whose name holds one could not be chosen by typing its name. A typed text that names an
// existing file as it stands is taken as that file.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(const FileDialogRequest& r, bool many) : QFileDialog(QApplication::activeWindow(), r.caption, r.initialName, r.filter)
    {
        setFileMode(many ? ExistingFiles : ExistingFile);
    }
    // literal_ is set only when accept() took the typed text as it stands; even a dialog for many
    // files then returns just that one.
    QStringList chosen() const { return literal_.isEmpty() ? selectedFiles() : QStringList{literal_}; }

protected:
    void accept() override
    {
        // Found by the object name of the edit in Qt's own dialog; when it is missing or hidden,
        // the base class decides.
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && name->isVisible() && name->text().contains(QLatin1Char('"'))) {
            const QFileInfo typed(directory().filePath(name->text()));
            if (typed.isFile()) {
                literal_ = typed.absoluteFilePath();
                // Skips QFileDialog::accept(), which would split the text at its quotes.
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString literal_;
};
} // namespace

MsgAnswer QtPrompter::show(const Message& message)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    switch (message.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::None: break;
    }
    switch (message.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Comes after the buttons are set, because the default must be one the box already has.
    if (message.noByDefault)
        box.setDefaultButton(QMessageBox::No);
    // Esc or closing the box counts as its escape button: Cancel where there is one, No in a
    // Yes/No box, Ok when it stands alone.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

// Stops when no events are left or after about 5 ms. User input is handled too, so a slot may run
// in the middle of the caller's work.
void QtProgress::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

void QtProgress::setBusy(bool waitCursor)
{
    // Override cursors stack: two calls with true need two with false before the normal cursor is
    // back.
    if (waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool QtDesktop::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool QtDesktop::openFile(const QString& path)
{
    // fromLocalFile() keeps '#' in the name; parsed as a URL, "a#1.pdf" would lose "#1.pdf" to the
    // fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString QtDesktop::clipboardText() const { return QGuiApplication::clipboard()->text(); }

QString QtDesktop::saveFileName(const FileDialogRequest& r)
{
    QFileDialog dlg(QApplication::activeWindow(), r.caption, r.initialName, r.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(r.defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

QString QtDesktop::openFileName(const FileDialogRequest& r)
{
    OpenFileDialog dlg(r, false);
    return dlg.exec() == QDialog::Accepted ? dlg.chosen().value(0) : QString();
}

QStringList QtDesktop::openFileNames(const FileDialogRequest& r)
{
    OpenFileDialog dlg(r, true);
    return dlg.exec() == QDialog::Accepted ? dlg.chosen() : QStringList();
}

QString QtDesktop::chooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

void installQtPlatform()
{
    // Static, so the registered pointers stay valid after this function returns; a second call
    // passes the same objects.
    static QtPrompter prompterImpl;
    static QtProgress progressImpl;
    static QtDesktop desktopImpl;
    setPrompter(&prompterImpl);
    setProgress(&progressImpl);
    setDesktop(&desktopImpl);
}

} // namespace kestrum
