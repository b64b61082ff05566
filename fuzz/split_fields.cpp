// The comma splitter reads every comma-separated setting and line a file or the user brings.
// First byte: the field limit; the rest: the text as UTF-8.
#include "support/fuzzsupport.h"

#include "data/settings.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    const int maxFields = data[0];
    const QString text = fuzz::utf8(data + 1, size - 1);
    const SplitResult r = splitFields(text, maxFields);
    fuzz::require(r.fields.size() == r.count, "fields listed = fields counted");
    fuzz::require(r.count <= maxFields, "never more fields than the limit");
    fuzz::require(r.nonEmpty >= 0 && r.nonEmpty <= r.count, "non-empty fields within the count");
    if (maxFields > 0)
        fuzz::require(text.isEmpty() == (r.count == 0), "empty text alone gives no field");
    if (!text.contains(QLatin1Char('"')) && r.count < maxFields)
        fuzz::require(r.fields.join(QLatin1Char(',')) == text, "unquoted text splits and joins back unchanged");
    return 0;
}
