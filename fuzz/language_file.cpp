// Language files lie beside the program and may be edited by hand: any bytes must load.
#include "support/fuzzsupport.h"

#include "platform/language.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Language::parse(bytes);
    qsizetype returns = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\r' && bytes[i + 1] == 0)
            ++returns;
    fuzz::require(lines.size() == returns, "one line per carriage return");
    for (const QString& line : lines)
        for (QChar c : line)
            fuzz::require(c.unicode() >= 0x20, "no control character inside a line");
    return 0;
}
