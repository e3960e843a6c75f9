#include "MultimediaLock.h"

namespace zor::media {

QRecursiveMutex &multimediaLock()
{
    static QRecursiveMutex lock;
    return lock;
}

}  // namespace zor::media
