/*
 * Builds labelled sample texts that strain quoting, pattern matching, character conversion and
 * length handling.
 */
#include "hostiletext.h"

namespace kestrum::test {

QList<HostileText> hostileTexts()
{
    QString controls;
    // Starts at 1 because NUL has its own entry below; with 0x7F added after the loop this makes
    // 32 characters.
    for (char16_t c = 1; c < 0x20; ++c)
        controls.append(QChar(c));
    controls.append(QChar(u'\x7f'));
    QString latin1;
    // The 16-bit counter can step past 0xFF, which ends the loop.
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        latin1.append(QChar(c));
    QString longMixed;
    // Whole pieces are appended, so the text may end slightly above 200000 UTF-16 units but never
    // splits the surrogate pair.
    while (longMixed.size() < 200000)
        longMixed += QStringLiteral("O'Neil [x]] %_ \u0127\u00e9\U0001F600 ");
    return {
        {"quotes", QStringLiteral("O'Neil's \"10\" '' ''' \"\"")},
        {"brackets", QStringLiteral("[x]] ]] [[ ) ( ; -- /* */")},
        {"wildcards", QStringLiteral("100% _a_ %_% \\% ESCAPE")},
        {"nul", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") + QChar(u'\0')},
        {"controls", controls},
        {"latin1", latin1},
        {"h-bar", QStringLiteral("\u0127 ends no literal \u0127'")},
        {"above U+00FF", QStringLiteral("10k\u03a9 \u4e2d\u6587 \u20ac \U0001F600 \uFFFD")},
        {"reference look-alikes", QStringLiteral("&#295; &#0; &#38; &#; &# &amp; R&D")},
        {"sql words", QStringLiteral("'); Drop Table GlobalParam; --")},
        {"only blanks", QStringLiteral("   ")},
        {"very long", longMixed},
    };
}

} // namespace kestrum::test
