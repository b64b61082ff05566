/*
 * Puts messages and questions to one process-wide Prompter and returns its answer. The free
 * functions build a Message, translated or verbatim, and hand it to the installed prompter, or to
 * a console one that answers no. PrompterGuard swaps the same pointer for the length of a scope.
 */
#include "platform/prompter.h"

#include "platform/language.h"
#include "platform/terminaltext.h"

#include <cstdio>

namespace kestrum {

namespace {
Prompter* g_prompter = nullptr;
}

Prompter& prompter()
{
    static ConsolePrompter fallback(false);
    return g_prompter ? *g_prompter : fallback;
}

void setPrompter(Prompter* p) { g_prompter = p; }

MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon)
{
    return prompter().show({translate(text), translate(caption), buttons, icon});
}

MsgAnswer messageBoxUntranslated(const QString& text, const QString& caption, MsgButtons buttons,
                                 MsgIcon icon)
{
    return prompter().show({text, caption, buttons, icon});
}

MsgAnswer askBeforeDeleting(const QString& text, const QString& caption, MsgIcon icon)
{
    Message m{translate(text), translate(caption), MsgButtons::YesNoCancel, icon};
    m.noByDefault = true;
    return prompter().show(m);
}

// The answer is one the buttons offer: with yes false, OkCancel gives Cancel, while YesNoCancel
// gives No.
MsgAnswer ConsolePrompter::scripted(MsgButtons buttons, bool yes)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    return MsgAnswer::Cancel;
}

MsgAnswer ConsolePrompter::show(const Message& message)
{
    const QByteArray line = terminalText(message.caption + QStringLiteral(": ") + message.text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    return scripted(message.buttons, yes_);
}

// Nested guards must end in reverse order, as each puts back the pointer it found, undoing any
// setPrompter() call made meanwhile.
PrompterGuard::PrompterGuard(Prompter* p) : previous_(g_prompter) { g_prompter = p; }
PrompterGuard::~PrompterGuard() { g_prompter = previous_; }

} // namespace kestrum
