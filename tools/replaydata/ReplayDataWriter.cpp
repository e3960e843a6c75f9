#include "ReplayDataWriter.h"

#include "PayloadCodec.h"

#include <QDataStream>
#include <QJsonDocument>
#include <QtEndian>

namespace replaydata {

namespace {
constexpr qint32 kBoardPacket = 11;
constexpr qint32 kMessage = 10;
}  // namespace

QByteArray Writer::packetBody(qint64 time, const GraphicsData &d, const QByteArray &userId, int msgId,
                              qint16 version, qint64 word1Delta)
{
    QByteArray packet;
    {
        QDataStream s(&packet, QIODevice::WriteOnly);
        s << qint64(0) << d.actionType;
        s << userId << d.coursewareId << d.pageId << qint32(msgId) << d.graphicId
          << payload::encode(d, payload::PointForm::Int32);
    }
    // n counts the packet bytes after the three header fields.
    const qint32 n = version == 1 ? packet.size() : 0;
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    s << time << kBoardPacket << qint32(0) << n;
    s << qint32(n + word1Delta) << qint32(0) << version;
    if (version == 1)
        body += packet;
    return body;
}

QByteArray Writer::messageBody(qint64 time, const QByteArray &json)
{
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    s << time << kMessage << qint32(0) << qint32(json.size());
    body += json;
    return body;
}

void Writer::raw(const QByteArray &body, qint32 lengthField)
{
    char head[8] = {0, 0, 0, 0};
    qToBigEndian<qint32>(lengthField, head + 4);
    m_bytes.append(head, 8);
    m_bytes.append(body);
    ++m_records;
}

void Writer::packet(qint64 time, const GraphicsData &data, const QByteArray &userId, int msgId, qint16 version,
                    qint64 word1Delta)
{
    raw(packetBody(time, data, userId, msgId, version, word1Delta));
}

void Writer::message(qint64 time, const QByteArray &json)
{
    raw(messageBody(time, json));
}

void Writer::pageTurn(qint64 time, const QString &coursewareId, const QString &pageId, int width, int height,
                      int yOffset)
{
    const QJsonObject o{{"type", "105"}, {"coursewareId", coursewareId}, {"pageId", pageId},
                        {"width", width}, {"height", height}, {"yOffset", yOffset}, {"timeStamp", time}};
    message(time, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

GraphicsData penStroke(const QByteArray &coursewareId, const QByteArray &pageId, int graphicId, qint16 phase,
                       const QVector<QPointF> &points, qint32 color, qint16 width)
{
    GraphicsData d;
    d.actionType = GraphicsAction::Draw;
    d.coursewareId = coursewareId;
    d.pageId = pageId;
    d.graphicId = graphicId;
    d.srcWidth = 960;
    d.srcHeight = 720;
    d.graphicsType = GraphicsKind::Pen;
    d.penWidth = width;
    d.phase = phase;
    d.color = color;
    d.points = points;
    return d;
}

GraphicsData shape(const QByteArray &coursewareId, const QByteArray &pageId, int graphicId, qint16 kind,
                   const QVector<QPointF> &points, qint32 color, qint16 width)
{
    GraphicsData d = penStroke(coursewareId, pageId, graphicId, 0, points, color, width);
    d.graphicsType = kind;
    return d;
}

}  // namespace replaydata
