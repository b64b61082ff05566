/*
 * Logs what the program asks of the user and the desktop, and replies from queues that the test
 * fills beforehand. The four file and folder choosers share one queue, so choices must be listed
 * in the order in which the dialogs open.
 */
#include "support/recorders.h"

namespace kestrum::test {

MsgAnswer RecordingPrompter::show(const Message& message)
{
    messages_.append(message);
    // A message with only an Ok button uses up no scripted answer, so a script lists replies to
    // real questions only.
    if (message.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    return default_;
}

QStringList RecordingPrompter::texts() const
{
    QStringList out;
    for (const auto& m : messages_)
        out << m.text;
    return out;
}

bool RecordingDesktop::openUrl(const QString& url)
{
    opened << url;
    return canOpen;
}

bool RecordingDesktop::openFile(const QString& path)
{
    opened << path;
    return canOpen;
}

QString RecordingDesktop::saveFileName(const FileDialogRequest&)
{
    return nextChoices.isEmpty() ? QString() : nextChoices.takeFirst();
}

QString RecordingDesktop::openFileName(const FileDialogRequest&)
{
    return nextChoices.isEmpty() ? QString() : nextChoices.takeFirst();
}

QStringList RecordingDesktop::openFileNames(const FileDialogRequest&)
{
    if (nextChoices.isEmpty())
        return {};
    // Empty pieces are dropped: "a\n\nb" gives a and b.
    return nextChoices.takeFirst().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString RecordingDesktop::chooseFolder(const QString&, const QString&)
{
    return nextChoices.isEmpty() ? QString() : nextChoices.takeFirst();
}

// The process shares one recorder, so without this a test would see the opens and leftover choices
// of an earlier one.
void RecordingDesktop::clear()
{
    opened.clear();
    canOpen = true;
    clipboard.clear();
    nextChoices.clear();
}

RecordingDesktop& recordingDesktop()
{
    static RecordingDesktop recorder;
    return recorder;
}

} // namespace kestrum::test
