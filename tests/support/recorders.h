#pragma once
// The recorders tests install in place of the desktop's services: a prompter that records every
// message and answers questions from a script, and a desktop that records what was opened and
// copied and hands out scripted file choices.
#include "platform/desktop.h"
#include "platform/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum::test {

class RecordingPrompter : public Prompter {
public:
    MsgAnswer show(const Message& message) override;
    // Answers to the next questions, first first; the default answer once they run out.
    void script(QList<MsgAnswer> answers) { answers_ = std::move(answers); }
    void setDefaultAnswer(MsgAnswer a) { default_ = a; }
    const QList<Message>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    QList<Message> messages_;
    QList<MsgAnswer> answers_;
    MsgAnswer default_ = MsgAnswer::No;
};

class RecordingDesktop : public Desktop {
public:
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    QString saveFileName(const FileDialogRequest& request) override;
    QString openFileName(const FileDialogRequest& request) override;
    // One scripted choice holds several names separated by new lines.
    QStringList openFileNames(const FileDialogRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
    void clear();

    QStringList opened;       // addresses and files opened, newest last
    bool canOpen = true;      // false: like a desktop without a browser, every open fails
    QString clipboard;
    QStringList nextChoices;  // answers of the choosers, first first; cancelled when none is left
};

// The desktop every test program installs at its start.
RecordingDesktop& recordingDesktop();

} // namespace kestrum::test
