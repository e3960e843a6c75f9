// libFuzzer entry for the pen library's line reader.

#include "PenLineFuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    penfuzz::runLines(data, size);
    return 0;
}
