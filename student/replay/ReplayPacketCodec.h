#pragma once
// The student program's packet codec for recorded board data. The records
// and payload bytes are the whiteboard's (GraphicsData, PacketContent,
// payload::encode/decode); what differs here: points are QPoint (two int32),
// only Update and Draw carry drawing attributes, a packet's time stays 0 and
// the per-page message table is raised by every packet, also one whose
// payload is damaged. Nothing in the student program sends packets, so there
// is no stroke throttle.

#include "GraphicsData.h"

#include <QHash>
#include <QMutex>

namespace replay {

class GraphicsDataPackage {
public:
    GraphicsDataPackage();
    // One per process, made on first use.
    static GraphicsDataPackage *instance();

    void setUserId(const QByteArray &userId) { m_userId = userId; }
    QByteArray userId() const { return m_userId; }

    PacketContent encodePacketContentImpl(const GraphicsData &data);
    // `payloadOk` (optional): whether the payload was read completely.
    GraphicsData decodePacketContentImpl(const PacketContent &packet, bool *payloadOk = nullptr);

    // The highest message id stored for a page key ("<courseware>_<page>"),
    // own or others'; 0 when there is none.
    int msgId(const QString &key, bool own) const;

private:
    QByteArray m_userId;
    mutable QMutex m_mutex;  // the reader may run beside a test's encoder
    QHash<QString, int> m_ownMsgIds;
    QHash<QString, int> m_otherMsgIds;
};

}  // namespace replay
