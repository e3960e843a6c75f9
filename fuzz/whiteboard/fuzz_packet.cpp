// libFuzzer entry for the whiteboard packet decoder and page store.

#include "PacketFuzzer.h"

#include <QLoggingCategory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("zor.whiteboard.debug=false\nzor.whiteboard.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wbfuzz::runPackets(data, size);
    return 0;
}
