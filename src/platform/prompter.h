#pragma once
// Message boxes and questions. Logic code never shows a box itself: it asks the installed
// Prompter, so the desktop shows a dialog, the command-line tool prints, and tests script answers.
#include <QList>
#include <QString>

namespace kestrum {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // A question whose Yes destroys something: No is the default answer, so Enter keeps it.
    bool noByDefault = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MsgAnswer show(const Message& message) = 0;
};

// The process-wide prompter (not owned). Without one installed, a ConsolePrompter answering No.
Prompter& prompter();
void setPrompter(Prompter* p);

// Shows a box after passing text and caption through translate(), as every label is shown.
MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons = MsgButtons::Ok,
                     MsgIcon icon = MsgIcon::None);
// Shows a box with text and caption exactly as given (texts that must not be translated).
MsgAnswer messageBoxUntranslated(const QString& text, const QString& caption,
                                 MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// Asks Yes/No/Cancel before something is deleted, No being the default button.
MsgAnswer askBeforeDeleting(const QString& text, const QString& caption, MsgIcon icon = MsgIcon::None);

// Prints "Caption: text" to standard error; answers every question with yes or no as configured.
class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(bool answerYes = false) : yes_(answerYes) {}
    MsgAnswer show(const Message& message) override;
    static MsgAnswer scripted(MsgButtons buttons, bool yes);

private:
    bool yes_;
};

// Installs a prompter for the lifetime of the guard, restoring the previous one afterwards.
class PrompterGuard {
public:
    explicit PrompterGuard(Prompter* p);
    ~PrompterGuard();
    PrompterGuard(const PrompterGuard&) = delete;
    PrompterGuard& operator=(const PrompterGuard&) = delete;

private:
    Prompter* previous_;
};

} // namespace kestrum
