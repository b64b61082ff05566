#pragma once
// Desktop services in place of the shell: opening addresses and files, the clipboard, and the
// file and folder choosers. The desktop program installs the Qt implementation; a program
// without windows has the console one, which does none of it and says so.
#include <QString>
#include <QStringList>

namespace kestrum {

struct FileDialogRequest {
    QString caption;
    QString filter;         // Qt filter text, e.g. "CSV Files (*.csv);;All Files (*)"
    QString defaultSuffix;  // without the dot
    QString initialName;    // file name or full path
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QString& url) = 0;    // a checked web or mail address
    virtual bool openFile(const QString& path) = 0;  // a local file
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() const = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;  // empty when cancelled
    virtual QString openFileName(const FileDialogRequest& request) = 0;  // empty when cancelled
    virtual QStringList openFileNames(const FileDialogRequest& request) = 0;  // empty when cancelled
    virtual QString chooseFolder(const QString& caption, const QString& start) = 0;
};

// The desktop of a program without windows (the command-line tool): it has no browser, no
// clipboard and no file choosers, so each request fails and says so on standard error rather
// than pass as done. Installed when no other desktop is.
class ConsoleDesktop : public Desktop {
public:
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() const override { return {}; }
    QString saveFileName(const FileDialogRequest& request) override;
    QString openFileName(const FileDialogRequest& request) override;
    QStringList openFileNames(const FileDialogRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
};

// The installed desktop (not owned); the console one when none is installed.
Desktop& desktop();
void setDesktop(Desktop* d);

// The address to open for text typed as a web or mail address: http, https and mailto only;
// "http://" is added when no scheme is given. Empty when the text must not be opened.
QString webAddressFor(const QString& text);
// Opens a web or mail address after webAddressFor(); false when refused.
bool openWebAddress(const QString& text);

} // namespace kestrum
