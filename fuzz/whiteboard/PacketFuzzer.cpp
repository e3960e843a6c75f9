#include "PacketFuzzer.h"

#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"

#include <cstdlib>

namespace wbfuzz {

namespace {

const qint16 kActions[] = {1, 2, 3, 4, 5, 6, 103, 104, 105, 0, 7};

[[noreturn]] void broken()
{
    std::abort();
}

}  // namespace

// Each packet: action selector, page byte (bit 7: note board), author byte
// (low bits: own, "0" or a teacher; 0x10 undo, 0x20 redo, 0x40 re-encode
// the record as an own edit), msgId, graphicId, a 16-bit payload length and
// the payload.
void runPackets(const uint8_t *data, size_t size)
{
    GraphicsDataPackage codec;
    codec.setUserId("me");
    GraphicsDataStorage store(&codec);
    store.setUserId("me");
    QObject::connect(&codec, &GraphicsDataPackage::sendOriginalData, &store,
                     &GraphicsDataStorage::onSendOriginData);
    qint64 routed = 0;
    QObject::connect(&store, &GraphicsDataStorage::remoteDataReceived,
                     [&](int role, const GraphicsData &, bool) { routed += role; });
    QObject::connect(&store, &GraphicsDataStorage::noteDataReceived,
                     [&](int role, const GraphicsData &, bool) { routed += role; });

    static const char *const users[] = {"me", "0", "t9"};
    size_t pos = 0;
    while (size - pos >= 7) {
        const uint8_t *h = data + pos;
        pos += 7;
        size_t len = size_t(h[5]) << 8 | h[6];
        if (len > size - pos)
            len = size - pos;

        PacketContent p;
        p.actionType = kActions[h[0] % (sizeof kActions / sizeof kActions[0])];
        p.coursewareId = (h[1] & 0x80) ? "note_1" : "cw";
        p.pageId = QByteArray::number(h[1] % 50);
        p.userId = users[(h[2] & 0x0f) % 3];
        p.msgId = h[3];
        p.graphicId = h[4] % 16;
        p.payload = QByteArray(reinterpret_cast<const char *>(data + pos), int(len));
        pos += len;

        const GraphicsData d = store.recvPacketContent(p);
        if (d.points.size() > int(len / 16) || d.idList.size() > int(len / 4))
            broken();  // a list larger than the bytes that carried it
        store.onRecvOriginData(p);

        if (h[2] & 0x10)
            store.undo(p.coursewareId, p.pageId);
        if (h[2] & 0x20)
            store.redo(p.coursewareId, p.pageId);
        if ((h[2] & 0x40) && d.actionType != 0)
            codec.encode(d);
        if (store.getUndoCount(p.coursewareId, p.pageId) < 0)
            broken();
    }
}

}  // namespace wbfuzz
