// libFuzzer entry for the recorded board data file reader: any bytes as a
// whole file, read with the student program's packet codec.

#include "ReadRelayData.h"

#include <QLoggingCategory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false\n*.info=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QList<replay::IrcData> turns;
    replay::ReplayData file;
    replay::ReadRelayData::parse(bytes, 0, turns, file);
    // Touch what was read, so nothing is optimised away.
    volatile int sum = turns.size();
    for (const replay::PageBoard &page : file.pages)
        for (const replay::ReplayPacket &p : page.packets)
            sum += p.data.points.size() + p.data.idList.size() + p.data.text.size();
    return 0;
}
