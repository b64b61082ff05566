#pragma once
// Desktop services in place of the shell: opening addresses and files, the clipboard, and the
// file and folder choosers. The desktop program installs the Qt implementation; the default
// one records what was asked (tests read it) and chooses nothing.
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
    virtual bool openUrl(const QString& url);           // a checked web or mail address
    virtual bool openFile(const QString& path);         // a local file
    virtual void setClipboardText(const QString& text);
    virtual QString clipboardText() const;
    virtual QString saveFileName(const FileDialogRequest& request);  // empty when cancelled
    virtual QString openFileName(const FileDialogRequest& request);  // empty when cancelled
    // Several files at once; empty when cancelled. The default hands out one choice, its
    // names separated by new lines.
    virtual QStringList openFileNames(const FileDialogRequest& request);
    virtual QString chooseFolder(const QString& caption, const QString& start);

    // What the default implementation was asked, newest last.
    QStringList opened;
    QString clipboard;
    QStringList nextChoices;  // answers handed out by the default choosers, first first
};

Desktop& desktop();
void setDesktop(Desktop* d);

// The address to open for text typed as a web or mail address: http, https and mailto only;
// "http://" is added when no scheme is given. Empty when the text must not be opened.
QString webAddressFor(const QString& text);
// Opens a web or mail address after webAddressFor(); false when refused.
bool openWebAddress(const QString& text);

} // namespace kestrum
