// Octopart search answers (JSON from the network).
#include "answer_common.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    fuzz::checkAnswerRows(readOctopartAnswer(fuzz::utf8(data, size)));
    return 0;
}
