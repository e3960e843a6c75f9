#pragma once
// Bytes the C heap holds in use right now (allocated and not freed), for
// tests that show a piece of work leaves nothing behind when repeated.

#include <malloc.h>

namespace zortest {

inline long heapInUse()
{
    return long(mallinfo2().uordblks);
}

}  // namespace zortest
