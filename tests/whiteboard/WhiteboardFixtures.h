#pragma once
// Small builders shared by the whiteboard tests.

#include "GraphicsData.h"
#include "GraphicsDataPackage.h"

#include <QVector>

namespace wbtest {

inline GraphicsData record(qint16 action, qint16 kind, int id, qint16 phase = StrokePhase::End,
                           QList<QPointF> points = {}, const QByteArray &page = "1",
                           const QByteArray &course = "cw")
{
    GraphicsData d;
    d.actionType = action;
    d.graphicsType = kind;
    d.graphicId = id;
    d.phase = phase;
    d.points = points;
    d.coursewareId = course;
    d.pageId = page;
    d.srcWidth = 960;
    d.srcHeight = 720;
    d.penWidth = 3;
    d.color = 0x112233;
    return d;
}

// A codec whose throttle clock the test moves by hand.
class ManualClockPackage : public GraphicsDataPackage {
public:
    qint64 now = 0;
    qint64 lastSend = -1;  // -1: never sent
    void advance(qint64 ms) { now += ms; }

protected:
    qint64 msSinceLastSend() const override { return lastSend < 0 ? 0 : now - lastSend; }
    void restartSendClock() override { lastSend = now; }
};

// Collects what a codec sends.
struct SentPackets {
    QVector<PacketContent> packets;
    QVector<GraphicsData> records;
    explicit SentPackets(GraphicsDataPackage &pkg)
    {
        QObject::connect(&pkg, &GraphicsDataPackage::sendPacketData,
                         [this](const PacketContent &p) { packets.append(p); });
        QObject::connect(&pkg, &GraphicsDataPackage::sendOriginalData,
                         [this](GraphicsData &d) { records.append(d); });
    }
};

}  // namespace wbtest
