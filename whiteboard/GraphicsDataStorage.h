#pragma once
// The classroom's memory of every whiteboard page: own and received
// elements and strokes per page, undone strokes, the student's undo and
// redo history, and the routing of received packets by page and author.

#include "GraphicsData.h"
#include "PageTable.h"
#include "StrokePoints.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QVector>

class GraphicsDataPackage;

struct UndoEntry {
    GraphicsData undoRecord;  // applied on undo
    GraphicsData redoRecord;  // applied on redo
};

struct PageScribbleData {
    QMap<int, GraphicsData> ownElements;
    QMap<int, GraphicsData> ownStrokes;
    QMap<int, GraphicsData> ownUndoneStrokes;
    QMap<int, GraphicsData> otherElements;
    QMap<int, GraphicsData> otherStrokes;
    QMap<int, GraphicsData> otherUndoneStrokes;
    QVector<UndoEntry> undoList;  // newest last
    QVector<UndoEntry> redoList;  // newest last
};

class GraphicsDataStorage : public QObject {
    Q_OBJECT
public:
    // Drawing roles: the student's layer and the other party's.
    enum Role { OwnRole = 0, OtherRole = 1 };

    // `codec` decodes received packets (the process-wide codec when null).
    // The store follows the codec's own packets as they leave, so that the
    // worker's echoes of them are known, and takes the edits the codec
    // sends outside the undo history.
    explicit GraphicsDataStorage(GraphicsDataPackage *codec = nullptr, QObject *parent = nullptr);
    static GraphicsDataStorage *instance();

    void setUserId(const QString &userId);
    QString userId() const { return m_userId; }

    // An own operation outside the undo history.
    void save_self_data(GraphicsData &data);

    // Decodes and stores a packet from the scribble worker. A packet whose
    // payload does not decode is dropped (logged) and a default record
    // (action 0, which nothing draws) is returned. An own packet the store
    // already holds (an echo of one sent by this process, or a replay seen
    // before) is decoded and returned but changes nothing stored.
    GraphicsData recvPacketContent(const PacketContent &packet);

    UndoEntry undo(const QByteArray &coursewareId, const QByteArray &pageId);
    UndoEntry redo(const QByteArray &coursewareId, const QByteArray &pageId);
    int getUndoCount(const QByteArray &coursewareId, const QByteArray &pageId);
    int getRedoCount(const QByteArray &coursewareId, const QByteArray &pageId);
    void clearUndo(const QByteArray &coursewareId, const QByteArray &pageId);
    void clearRedo(const QByteArray &coursewareId, const QByteArray &pageId);

    // The page's store, or an empty one with found false.
    const PageScribbleData &getPageData(const QString &coursewareId, const QString &pageId, bool &found) const;
    int getMsgId(const QString &coursewareId, const QString &pageId, bool own) const;

    // The layer a received record is drawn on: kind 14 always on the other
    // party's; otherwise the own layer for the own user and for user "0".
    static int drawRole(const QByteArray &userId, const QByteArray &ownUserId, int graphicsType);

public slots:
    // An own operation announced by the codec: marked "stu", stored, and
    // given its undo entry.
    void onSendOriginData(GraphicsData &data);
    // A packet from the scribble worker: decoded, stored and routed.
    void onRecvOriginData(const PacketContent &packet);

signals:
    void undoChange(int value);
    void redoChange(int value);
    // Received note-board records, for the note module (role 0 own, 1 other).
    void noteDataReceived(int role, const GraphicsData &data, bool replay);
    // Every other received record, for the page manager, which draws it
    // when it belongs to the current page.
    void remoteDataReceived(int role, const GraphicsData &data, bool replay);

private:
    // One own packet: its number on the page and its time stamp (numbers
    // restart with every run of the program, the time stamp tells runs apart).
    using PacketMark = QPair<qint32, qint64>;
    // The points each stored stroke of a page holds, per side.
    struct PagePoints {
        StrokePointIndex own;
        StrokePointIndex other;
    };

    // Everything the store keeps for one page, found with one lookup.
    struct PageSlot {
        PageScribbleData data;
        PagePoints points;
        // Own packets whose operation is in the store.
        QSet<PacketMark> ownPackets;
    };

    PageScribbleData &page(const QByteArray &coursewareId, const QByteArray &pageId);
    PageSlot &slot(const QByteArray &coursewareId, const QByteArray &pageId);
    bool decodeAndStore(const PacketContent &packet, GraphicsData &out);
    void noteOwnPacket(const PacketContent &packet);
    void recordOwn(GraphicsData &data, bool withHistory);
    void pushUndo(UndoEntry entry);
    static void clearMaps(PageSlot &slot);
    static void applyToMaps(const GraphicsData &data, QMap<int, GraphicsData> &elements,
                            QMap<int, GraphicsData> &strokes, QMap<int, GraphicsData> &undone,
                            StrokePointIndex &points);

    GraphicsDataPackage *m_codec;
    QString m_userId;
    QByteArray m_userIdUtf8;
    PageTable<PageSlot> m_pages;
};
