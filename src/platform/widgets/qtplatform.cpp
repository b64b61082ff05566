#include "platform/widgets/qtplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace kestrum {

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
    if (message.noByDefault)
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

void QtProgress::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

void QtProgress::setBusy(bool waitCursor)
{
    if (waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool QtDesktop::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool QtDesktop::openFile(const QString& path)
{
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
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.caption, r.initialName, r.filter);
}

QStringList QtDesktop::openFileNames(const FileDialogRequest& r)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), r.caption, r.initialName, r.filter);
}

QString QtDesktop::chooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

void installQtPlatform()
{
    static QtPrompter prompterImpl;
    static QtProgress progressImpl;
    static QtDesktop desktopImpl;
    setPrompter(&prompterImpl);
    setProgress(&progressImpl);
    setDesktop(&desktopImpl);
}

} // namespace kestrum
