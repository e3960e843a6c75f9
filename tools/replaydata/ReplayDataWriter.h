#pragma once
// Builds a recorded board data file: records of (4 bytes, int32 length,
// body), each body a time, a type, an int32 and a count n, then a board
// packet (type 11, points as int32) or a JSON message (type 10, n bytes).

#include "GraphicsData.h"

#include <QByteArray>
#include <QJsonObject>

namespace replaydata {

class Writer {
public:
    // A board packet record; `word1` defaults to the record's n (as readers
    // expect), `version` 1 writes the packet's fields.
    void packet(qint64 time, const GraphicsData &data, const QByteArray &userId, int msgId = 1,
                qint16 version = 1, qint64 word1Delta = 0);
    // A message record; `json` is written as its n bytes.
    void message(qint64 time, const QByteArray &json);
    // A page turn message ("type" "105").
    void pageTurn(qint64 time, const QString &coursewareId, const QString &pageId, int width = 960,
                  int height = 720, int yOffset = 0);
    // Any body, framed as a record with the given length field.
    void raw(const QByteArray &body, qint32 lengthField);
    void raw(const QByteArray &body) { raw(body, body.size()); }

    QByteArray bytes() const { return m_bytes; }
    int records() const { return m_records; }

    // The record body of a board packet, and of a message.
    static QByteArray packetBody(qint64 time, const GraphicsData &data, const QByteArray &userId, int msgId,
                                 qint16 version, qint64 word1Delta);
    static QByteArray messageBody(qint64 time, const QByteArray &json);

private:
    QByteArray m_bytes;
    int m_records = 0;
};

// A pen stroke record (draw, pen) with points on a 960 x 720 board.
GraphicsData penStroke(const QByteArray &coursewareId, const QByteArray &pageId, int graphicId, qint16 phase,
                       const QVector<QPointF> &points, qint32 color = 0xE03020, qint16 width = 4);
// A shape record (draw) of the given kind.
GraphicsData shape(const QByteArray &coursewareId, const QByteArray &pageId, int graphicId, qint16 kind,
                   const QVector<QPointF> &points, qint32 color = 0x2050D0, qint16 width = 3);

}  // namespace replaydata
