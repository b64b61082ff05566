#pragma once
// Qt Widgets implementations of the platform services, installed by the desktop program.
#include "platform/desktop.h"
#include "platform/progress.h"
#include "platform/prompter.h"

class QWidget;

namespace kestrum {

class QtPrompter : public Prompter {
public:
    MsgAnswer show(const Message& message) override;
};

// Wait cursor and one pump of pending events; progress bars are shown by the dialogs that own them.
class QtProgress : public Progress {
public:
    void pump() override;
    void setBusy(bool waitCursor) override;
};

class QtDesktop : public Desktop {
public:
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() const override;
    QString saveFileName(const FileDialogRequest& request) override;
    QString openFileName(const FileDialogRequest& request) override;
    QStringList openFileNames(const FileDialogRequest& r) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
};

// Installs the three for the lifetime of the desktop program.
void installQtPlatform();

} // namespace kestrum
