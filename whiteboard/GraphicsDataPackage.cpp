#include "GraphicsDataPackage.h"

#include "DateTime.h"
#include "PayloadCodec.h"
#include "LockedSingleton.h"
#include "WhiteboardLog.h"


GraphicsDataPackage::GraphicsDataPackage(QObject *parent) : GraphicsDataInterface(parent)
{
    qRegisterMetaType<PacketContent>("PacketContent");
    qRegisterMetaType<GraphicsData>("GraphicsData");
}

GraphicsDataPackage *GraphicsDataPackage::instance()
{
    return lockedSingleton<GraphicsDataPackage>();
}

void GraphicsDataPackage::setUserId(const QByteArray &userId)
{
    m_userId = userId;
}

qint64 GraphicsDataPackage::msSinceLastSend() const
{
    return m_sendClock.isValid() ? m_sendClock.elapsed() : 0;
}

void GraphicsDataPackage::restartSendClock()
{
    m_sendClock.restart();
}

void GraphicsDataPackage::encode(const GraphicsData &data)
{
    if (data.actionType == GraphicsAction::Draw && data.isPenStroke()) {
        switch (data.phase) {
        case StrokePhase::Move:
            if (m_pending.phase == StrokePhase::Pending)
                m_pending.phase = StrokePhase::Move;
            m_pending.points += data.points;
            if (msSinceLastSend() < kStrokeIntervalMs)
                return;
            break;
        case StrokePhase::End:
            m_pending.phase = StrokePhase::End;
            m_pending.points += data.points;
            break;
        case StrokePhase::Start:
            m_pending = data;
            break;
        default:
            break;
        }
        sendPendingStroke();
        return;
    }

    const PacketContent packet = encodePacketContentImpl(data);
    emit sendPacketData(packet);
    GraphicsData copy = data;
    emit sendOriginalData(copy);
}

void GraphicsDataPackage::sendPendingStroke()
{
    const PacketContent packet = encodePacketContentImpl(m_pending);
    emit sendPacketData(packet);
    emit sendOriginalData(m_pending);
    m_pending.phase = StrokePhase::Pending;
    m_pending.points.clear();
    restartSendClock();
}

GraphicsData GraphicsDataPackage::decode(const QByteArray &)
{
    return GraphicsData();
}

void GraphicsDataPackage::sendGraphicsData(const GraphicsData &data, bool save)
{
    const PacketContent packet = encodePacketContentImpl(data);
    emit sendPacketData(packet);
    // The page store ignores the worker's echo of an own packet, so the edit
    // reaches it now whatever `save` says (the undo and redo changes sent
    // without it would otherwise never be stored); neither way enters the
    // undo history.
    Q_UNUSED(save)
    GraphicsData copy = data;
    emit sendSavedData(copy);
}

PacketContent GraphicsDataPackage::encodePacketContentImpl(const GraphicsData &data)
{
    PacketContent p;
    p.actionType = data.actionType;
    p.head3 = 1;
    // Wrapping increment: a peer-supplied INT_MAX must not overflow.
    int &last = m_ownMsgIds(data.coursewareId, data.pageId);
    last = int(quint32(last) + 1u);
    p.msgId = last;
    p.timestamp = DateTime::instance()->currentMSecsSinceEpoch();
    p.coursewareId = data.coursewareId;
    p.pageId = data.pageId;
    p.graphicId = data.graphicId;
    p.userId = m_userId;
    p.payload = payload::encode(data);
    qCDebug(lcWhiteboard).nospace() << "encode action " << p.actionType << " page "
                                    << pageKey(data.coursewareId, data.pageId)
                                    << " graphicId " << p.graphicId << " phase " << data.phase
                                    << " payload " << p.payload.size() << " user " << p.userId;
    return p;
}

GraphicsData GraphicsDataPackage::decodePacketContentImpl(const PacketContent &packet, bool *payloadOk)
{
    GraphicsData d;
    d.actionType = packet.actionType;
    d.coursewareId = packet.coursewareId;
    d.pageId = packet.pageId;
    d.graphicId = packet.graphicId;

    bool ok = true;
    switch (packet.actionType) {
    case GraphicsAction::PenRedo:
    case GraphicsAction::PenUndo:
    case GraphicsAction::Clear:
        break;
    default:
        ok = payload::decode(packet.actionType, packet.payload, d);
        break;
    }
    if (payloadOk)
        *payloadOk = ok;

    if (ok) {
        PageTable<int> &table = packet.userId == m_userId ? m_ownMsgIds : m_otherMsgIds;
        int *last = table.find(packet.coursewareId, packet.pageId);
        if (!last)
            table(packet.coursewareId, packet.pageId) = packet.msgId;
        else if (*last < packet.msgId)
            *last = packet.msgId;
    }

    qCDebug(lcWhiteboard).nospace()
        << "decode action " << d.actionType << " course " << d.coursewareId << " page " << d.pageId
        << " graphicId " << d.graphicId << " msgId " << packet.msgId << " user " << packet.userId
        << " type " << d.graphicsType << " phase " << d.phase << " points " << d.points.size()
        << " ids " << d.idList << (ok ? "" : " malformed payload");
    return d;
}

GraphicsData GraphicsDataPackage::decodePacketContent(const PacketContent &packet, bool *payloadOk)
{
    return decodePacketContentImpl(packet, payloadOk);
}

int GraphicsDataPackage::getMsgId(const QString &coursewareId, const QString &pageId, bool own) const
{
    const QByteArray course = coursewareId.toUtf8();
    const QByteArray page = pageId.toUtf8();
    if (own) {
        if (const int *last = m_ownMsgIds.find(course, page))
            return *last;
    }
    const int *last = m_otherMsgIds.find(course, page);
    return last ? *last : 0;
}
