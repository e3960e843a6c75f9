#pragma once
// Small builders shared by the whiteboard tests.

#include "GraphicsData.h"
#include "GraphicsDataPackage.h"

#include <QVector>
#include <QtTest>

namespace wbtest {

inline GraphicsData record(qint16 action, qint16 kind, int id, qint16 phase = StrokePhase::End,
                           QVector<QPointF> points = {}, const QByteArray &page = "1",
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

// Every field of two records, with the field's name on a mismatch.
inline void compareRecords(const GraphicsData &actual, const GraphicsData &expected)
{
    QCOMPARE(actual.actionType, expected.actionType);
    QCOMPARE(actual.coursewareId, expected.coursewareId);
    QCOMPARE(actual.pageId, expected.pageId);
    QCOMPARE(actual.graphicId, expected.graphicId);
    QCOMPARE(actual.srcWidth, expected.srcWidth);
    QCOMPARE(actual.srcHeight, expected.srcHeight);
    QCOMPARE(actual.graphicsType, expected.graphicsType);
    QCOMPARE(actual.penWidth, expected.penWidth);
    QCOMPARE(actual.auxValue, expected.auxValue);
    QCOMPARE(actual.phase, expected.phase);
    QCOMPARE(actual.color, expected.color);
    QCOMPARE(actual.text, expected.text);
    QCOMPARE(actual.fontSize, expected.fontSize);
    QCOMPARE(actual.contentY, expected.contentY);
    QCOMPARE(actual.url, expected.url);
    QCOMPARE(actual.roleType, expected.roleType);
    QCOMPARE(actual.points, expected.points);
    QCOMPARE(actual.oldPoints, expected.oldPoints);
    QCOMPARE(actual.idList, expected.idList);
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
