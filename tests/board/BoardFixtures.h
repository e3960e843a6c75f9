#pragma once
// Small builders shared by the board tests.

#include "GraphicsData.h"
#include "GraphicsDataInterface.h"
#include "WhiteboardFixtures.h"

#include <QImage>
#include <QVector>

namespace boardtest {

// A pen record from the teacher's 960 x 720 board, red and 4 pixels wide.
inline GraphicsData penRecord(int id, qint16 phase, QVector<QPointF> points, const QByteArray &course = "cw",
                              const QByteArray &page = "1", qint16 action = GraphicsAction::Draw)
{
    GraphicsData d = wbtest::record(action, GraphicsKind::Pen, id, phase, points, page, course);
    d.penWidth = 4;
    d.color = 0xff0000;
    return d;
}

inline GraphicsData laserRecord(QVector<QPointF> points, qint16 phase = StrokePhase::Move,
                               const QByteArray &course = "cw", const QByteArray &page = "1")
{
    return penRecord(900, phase, points, course, page, GraphicsAction::Laser);
}

// A whole stroke in one record.
inline GraphicsData strokeRecord(int id, QVector<QPointF> points, const QByteArray &course = "cw",
                                 const QByteArray &page = "1")
{
    return penRecord(id, StrokePhase::End, points, course, page);
}

// Records what a layer hands to its codec.
class RecordingCodec : public GraphicsDataInterface {
public:
    QVector<GraphicsData> sent;
    void encode(const GraphicsData &data) override { sent.append(data); }
    GraphicsData decode(const QByteArray &) override { return {}; }
};

inline int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

inline bool anyInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

}  // namespace boardtest
