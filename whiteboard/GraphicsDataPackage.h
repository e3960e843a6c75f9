#pragma once
// Turns whiteboard records into packets for the scribble worker and back,
// numbers each author's packets per page and sends pen strokes in pieces at
// most every 30 ms.

#include "GraphicsDataInterface.h"
#include "PageTable.h"

#include <QElapsedTimer>

class GraphicsDataPackage : public GraphicsDataInterface {
    Q_OBJECT
public:
    // Moves of a pen stroke are held until this much time has passed since
    // the previous send.
    static constexpr qint64 kStrokeIntervalMs = 30;

    explicit GraphicsDataPackage(QObject *parent = nullptr);
    static GraphicsDataPackage *instance();

    void setUserId(const QByteArray &userId);
    QByteArray userId() const { return m_userId; }

    // Every own edit of the board: pen and eraser pieces through the stroke
    // throttle, everything else at once. Emits sendPacketData, then
    // sendOriginalData, for every send.
    void encode(const GraphicsData &data) override;
    // Not used: always a default record.
    GraphicsData decode(const QByteArray &data) override;

    // Sends at once, without sendOriginalData: the record goes to the page
    // store (sendSavedData) outside the undo history, with or without `save`.
    void sendGraphicsData(const GraphicsData &data, bool save);

    PacketContent encodePacketContentImpl(const GraphicsData &data);
    // `payloadOk` (optional) tells whether the payload was read completely;
    // the author's message table is raised only for packets that decode.
    GraphicsData decodePacketContentImpl(const PacketContent &packet, bool *payloadOk = nullptr);
    GraphicsData decodePacketContent(const PacketContent &packet, bool *payloadOk = nullptr);

    // Own flag: the own number of the page if there is one, else the
    // others'; without it the others'. 0 when there is none.
    int getMsgId(const QString &coursewareId, const QString &pageId, bool own) const;

signals:
    void sendOriginalData(GraphicsData &data);
    void sendPacketData(PacketContent data);
    // An own edit sent by sendGraphicsData; the page store takes it outside
    // the undo history.
    void sendSavedData(GraphicsData &data);

protected:
    // The throttle clock; a clock that has not run yet counts as 0 ms, so
    // moves before the first send are held.
    virtual qint64 msSinceLastSend() const;
    virtual void restartSendClock();

private:
    void sendPendingStroke();

    QByteArray m_userId;
    GraphicsData m_pending;
    QElapsedTimer m_sendClock;
    PageTable<int> m_ownMsgIds;
    PageTable<int> m_otherMsgIds;
};
