#include "LargeBuffers.h"

#include <QDebug>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace media {

void keepLargeBuffersOffHeap()
{
#if defined(__GLIBC__)
    static const bool done = [] {
        if (mallopt(M_MMAP_THRESHOLD, int(kLargeBufferBytes)) != 1)
            qWarning() << "[media] large buffer threshold not set";
        return true;
    }();
    Q_UNUSED(done)
#endif
}

}  // namespace media
