#pragma once
// One whiteboard operation (GraphicsData) and its transport form to the
// scribble worker (PacketContent). Both are plain values.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QVector>

// Operation codes of GraphicsData::actionType / PacketContent::actionType.
namespace GraphicsAction {
enum : qint16 {
    PenRedo = 1,        // redo of the newest undone pen/eraser stroke of the page
    PenUndo = 2,        // undo of the newest pen/eraser stroke of the page
    Update = 3,         // an existing element gets new points
    Draw = 4,           // a new element, or one piece of a pen/eraser stroke
    Delete = 5,         // the elements listed in idList
    Clear = 6,          // clear the page
    ReplayStart = 103,  // marker before replayed packets; never stored or drawn
    ReplayEnd = 104,    // marker after the last replayed packet
    Laser = 105,        // laser pointer position; drawn, never stored
};
}

// Element kinds of GraphicsData::graphicsType.
namespace GraphicsKind {
enum : qint16 {
    Pen = 1,
    Eraser = 2,
    Line = 3,
    ArrowLine = 4,
    Triangle = 6,
    Rect = 7,
    Ellipse = 8,
    Text = 11,
    DashLine = 12,
    Image = 13,
    OtherStroke = 14,  // never produced here; always drawn on the other party's layer
};
}

// Stroke phases of GraphicsData::phase.
namespace StrokePhase {
enum : qint16 { Pending = -1, Start = 0, Move = 1, End = 2 };
}

struct GraphicsData {
    qint16 actionType = 0;
    QByteArray coursewareId;  // ids beginning with "note" belong to the note boards
    QByteArray pageId;
    qint32 graphicId = 0;
    qint32 srcWidth = 0;   // board size the points were taken on
    qint32 srcHeight = 0;
    qint16 graphicsType = 0;
    qint16 penWidth = 0;
    qint16 auxValue = 0;   // carried unchanged between peers
    qint16 phase = 0;
    qint32 color = 0;      // 0xRRGGBB
    QByteArray text;
    qint16 fontSize = 0;
    qint16 contentY = 0;
    QByteArray url;
    QByteArray roleType;   // "stu" own, "tea" everyone else; never transmitted
    QVector<QPointF> points;
    QVector<QPointF> oldPoints;  // before an update; never transmitted
    QList<int> idList;

    bool isPenStroke() const
    {
        return graphicsType == GraphicsKind::Pen || graphicsType == GraphicsKind::Eraser;
    }

    // Reads the element object the QML board hands over (keys "id",
    // "actionType", "graphicsType", "penWidth", "text", "fontsize",
    // "contentY", "color", "roleType", "points", "points_old"). Sets *valid
    // to false when a point does not split into exactly two numbers.
    static GraphicsData fromElementJson(const QJsonObject &obj, bool *valid = nullptr);
};

struct PacketContent {
    qint16 actionType = 0;
    quint32 head1 = 0;
    quint32 head2 = 0;
    qint16 head3 = 1;
    qint32 msgId = 0;      // per author and page, from 1
    qint32 graphicId = 0;
    qint64 timestamp = 0;  // server time of encoding, ms since the epoch
    QByteArray coursewareId;
    QByteArray pageId;
    QByteArray userId;
    QByteArray payload;
};

// The key of a page: courseware id and page id joined by "_".
QString pageKey(const QByteArray &coursewareId, const QByteArray &pageId);
QString pageKey(const QString &coursewareId, const QString &pageId);

Q_DECLARE_METATYPE(GraphicsData)
Q_DECLARE_METATYPE(PacketContent)
