// Stamps are read back from records that a file or the user may have filled with anything.
// The input as UTF-8 text is parsed; its first eight bytes as a time are written and read back.
#include "support/fuzzsupport.h"

#include "data/stamps.h"

#include <QDateTime>

#include <cstring>
#include <ctime>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool utc = [] {
        // A fixed zone keeps the round trip free of daylight-saving gaps, where local times repeat.
        qputenv("TZ", "UTC");
        tzset();
        return true;
    }();
    (void)utc;
    fuzz::setUp();
    parseStampText(fuzz::utf8(data, size));
    if (size >= 8) {
        qint64 secs = 0;
        std::memcpy(&secs, data, sizeof secs);
        // Stamps hold four-digit years.
        static const qint64 first = QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        static const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
        const quint64 span = quint64(last - first) + 1;
        secs = first + qint64(quint64(secs) % span);
        fuzz::require(parseStampText(stampText(secs)) == secs, "a written stamp reads back as the same time");
    }
    return 0;
}
