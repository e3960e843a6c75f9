#include "ReplayPacketCodec.h"

#include "PayloadCodec.h"

#include <QDebug>
#include <QMetaType>

namespace replay {

GraphicsDataPackage::GraphicsDataPackage()
{
    qRegisterMetaType<PacketContent>("PacketContent");
}

GraphicsDataPackage *GraphicsDataPackage::instance()
{
    static GraphicsDataPackage codec;  // thread-safe initialisation
    return &codec;
}

PacketContent GraphicsDataPackage::encodePacketContentImpl(const GraphicsData &data)
{
    PacketContent p;
    const QString key = pageKey(data.coursewareId, data.pageId);
    p.actionType = data.actionType;
    p.head3 = 1;
    {
        QMutexLocker lock(&m_mutex);
        const int next = int(quint32(m_ownMsgIds.value(key, 0)) + 1u);
        m_ownMsgIds.insert(key, next);
        p.msgId = next;
    }
    p.coursewareId = data.coursewareId;
    p.pageId = data.pageId;
    p.userId = m_userId;
    p.graphicId = data.graphicId;
    p.payload = payload::encode(data, payload::PointForm::Int32);
    qDebug().nospace() << "GraphicsDataPackage::encodePacketContentImpl -----> " << p.actionType << " "
                       << data.coursewareId << " " << data.pageId << " " << p.graphicId << " "
                       << p.payload.size();
    return p;
}

GraphicsData GraphicsDataPackage::decodePacketContentImpl(const PacketContent &packet, bool *payloadOk)
{
    GraphicsData d;
    d.actionType = packet.actionType;
    d.coursewareId = packet.coursewareId;
    d.pageId = packet.pageId;
    d.graphicId = packet.graphicId;

    const QString key = pageKey(packet.coursewareId, packet.pageId);
    {
        QMutexLocker lock(&m_mutex);
        QHash<QString, int> &table = packet.userId == m_userId ? m_ownMsgIds : m_otherMsgIds;
        auto it = table.find(key);
        if (it == table.end())
            table.insert(key, packet.msgId);
        else if (it.value() < packet.msgId)
            it.value() = packet.msgId;
    }

    bool ok = true;
    switch (packet.actionType) {
    case GraphicsAction::PenRedo:
    case GraphicsAction::PenUndo:
    case GraphicsAction::Clear:
        break;
    default:
        ok = payload::decode(packet.actionType, packet.payload, d, payload::PointForm::Int32);
        break;
    }
    if (payloadOk)
        *payloadOk = ok;
    return d;
}

int GraphicsDataPackage::msgId(const QString &key, bool own) const
{
    QMutexLocker lock(&m_mutex);
    return (own ? m_ownMsgIds : m_otherMsgIds).value(key, 0);
}

}  // namespace replay
