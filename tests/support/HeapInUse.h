#pragma once
// Bytes the C heap holds in use right now (allocated and not freed), for
// tests that show a piece of work leaves nothing behind when repeated.

#include <malloc.h>

namespace zortest {

inline long heapInUse()
{
    return long(mallinfo2().uordblks);
}

// Bytes still held after `times` more runs of `round`, counted from the end
// of a first run (which may fill caches that are meant to stay).
template <typename Round>
long heapKeptByRepeats(Round &&round, int times = 5)
{
    round();
    const long before = heapInUse();
    for (int i = 0; i < times; ++i)
        round();
    return heapInUse() - before;
}

}  // namespace zortest
