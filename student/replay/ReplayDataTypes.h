#pragma once
// What a recording's board data files hold once read: the page turns with
// their times, and per page the board packets in file order.

#include "GraphicsData.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

namespace replay {

// One page turn of the teacher ("type" "105" message).
struct IrcData {
    QString type;
    QString coursewareId;
    QString pageId;
    int height = 0;
    int width = 0;
    qint64 timeStamp = 0;  // ms on the lesson clock
    int yOffset = 0;
};

struct ReplayPacket {
    GraphicsData data;
    qint64 time = 0;       // of the file record that held it
    QByteArray userId;     // the packet's sender
};

struct PageBoard {
    QList<ReplayPacket> packets;  // file order
};

struct ReplayData {
    QHash<QString, PageBoard> pages;  // by "<courseware>_<page>"
    qint64 lastTime = 0;
    int index = 0;
    QByteArray userId;  // sender of the first board packet
};

// The board at one moment of the lesson.
struct StatusData {
    QString pageName;
    int yOffset = 0;
    int width = 960;
    int height = 720;
    qint64 timestamp = 0;
};

}  // namespace replay

Q_DECLARE_METATYPE(replay::ReplayData)
