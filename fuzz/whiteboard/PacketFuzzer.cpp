#include "PacketFuzzer.h"

#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"

#include <QSet>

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
Outcome runPackets(const uint8_t *data, size_t size)
{
    Outcome out;
    GraphicsDataPackage codec;
    codec.setUserId("me");
    GraphicsDataStorage store(&codec);
    store.setUserId("me");
    QObject::connect(&codec, &GraphicsDataPackage::sendOriginalData, &store,
                     &GraphicsDataStorage::onSendOriginData);
    QObject::connect(&store, &GraphicsDataStorage::remoteDataReceived, [&](int role, const GraphicsData &d, bool) {
        out.routed << QStringLiteral("page %1 %2").arg(role).arg(d.actionType);
    });
    QObject::connect(&store, &GraphicsDataStorage::noteDataReceived, [&](int role, const GraphicsData &d, bool) {
        out.routed << QStringLiteral("note %1 %2").arg(role).arg(d.actionType);
    });
    QSet<QString> keys;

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

        ++out.packets;
        keys.insert(pageKey(p.coursewareId, p.pageId));
        const GraphicsData d = store.recvPacketContent(p);
        if (d.actionType == 0 && p.actionType != 0)
            ++out.dropped;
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

    const auto ids = [](const QMap<int, GraphicsData> &m) {
        QStringList l;
        for (int id : m.keys())
            l << QString::number(id);
        return l.join(',');
    };
    QStringList sorted = keys.values();
    sorted.sort();
    for (const QString &key : qAsConst(sorted)) {
        const int cut = key.lastIndexOf('_');
        bool found = false;
        const PageScribbleData &pg = store.getPageData(key.left(cut), key.mid(cut + 1), found);
        if (!found)
            continue;
        out.pages << QStringLiteral("%1: own %2/%3 other %4/%5 undone %6/%7 undo %8")
                         .arg(key, ids(pg.ownStrokes), ids(pg.ownElements), ids(pg.otherStrokes),
                              ids(pg.otherElements), ids(pg.ownUndoneStrokes), ids(pg.otherUndoneStrokes))
                         .arg(pg.undoList.size());
    }
    return out;
}

}  // namespace wbfuzz
