// libFuzzer entry for the scribble link's frame reader.

#include "FrameFuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    inkfuzz::runFrames(data, size);
    return 0;
}
