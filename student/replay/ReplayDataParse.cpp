// The record walk of a board data file, apart from the file access so that
// the fuzz target reads exactly these bytes.

#include "ReadRelayData.h"

#include "ByteReader.h"
#include "JsonGuard.h"
#include "ReplayPacketCodec.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace replay {

namespace {

constexpr qint32 kBoardPacket = 11;
constexpr qint32 kMessage = 10;

void readBoardPacket(ByteReader &r, qint32 n, qint64 time, ReplayData &data)
{
    PacketContent p;
    r.read(p.head1);
    r.read(p.head2);
    r.read(p.head3);
    if (p.head3 == 1) {
        r.read(p.timestamp);
        r.read(p.actionType);
        r.readBytes(p.userId);
        r.readBytes(p.coursewareId);
        r.readBytes(p.pageId);
        r.read(p.msgId);
        r.read(p.graphicId);
        r.readBytes(p.payload);
    }
    if (qint32(p.head1) != n)
        return;
    ReplayPacket packet;
    packet.data = GraphicsDataPackage::instance()->decodePacketContentImpl(p);
    packet.time = time;
    packet.userId = p.userId;
    if (data.userId.isEmpty())
        data.userId = p.userId;
    data.pages[pageKey(packet.data.coursewareId, packet.data.pageId)].packets.append(packet);
}

void readMessage(const QByteArray &body, qint32 n, QList<IrcData> &turns)
{
    if (n <= 0)
        return;
    QByteArray text = body.right(n);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    if (text.isEmpty() || zor::json::repeatsContainerKey(text))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("type")).toString() != QLatin1String("105"))
        return;
    IrcData turn;
    turn.type = QStringLiteral("105");
    turn.coursewareId = o.value(QLatin1String("coursewareId")).toString();
    turn.pageId = o.value(QLatin1String("pageId")).toString();
    turn.height = o.value(QLatin1String("height")).toVariant().toInt();
    turn.width = o.value(QLatin1String("width")).toVariant().toInt();
    turn.yOffset = o.value(QLatin1String("yOffset")).toVariant().toInt();
    turn.timeStamp = o.value(QLatin1String("timeStamp")).toVariant().toLongLong();
    turns.append(turn);
}

}  // namespace

void ReadRelayData::parse(const QByteArray &bytes, int index, QList<IrcData> &turns, ReplayData &data)
{
    data = ReplayData();
    data.index = index;
    const qint64 size = bytes.size();
    if (size <= 4)
        return;
    qint64 offset = 0;
    // The first record is always read; later ones while 4 bytes of them exist.
    do {
        if (offset + 8 > size) {
            qWarning() << "[ReadRelayData] record at" << offset << "has no complete length; file ends";
            break;
        }
        const qint32 len = qFromBigEndian<qint32>(bytes.constData() + offset + 4);
        if (len < 0 || len > size - offset - 8) {
            qWarning() << "[ReadRelayData] record at" << offset << "claims" << len << "bytes of"
                       << (size - offset - 8) << "left; file ends";
            break;
        }
        // No copy: the body stays inside `bytes` for the record's reading.
        const QByteArray body = QByteArray::fromRawData(bytes.constData() + offset + 8, len);
        ByteReader r(body);
        qint64 time = 0;
        qint32 type = 0, unused = 0, n = 0;
        r.read(time);
        r.read(type);
        r.read(unused);
        r.read(n);
        if (type == kBoardPacket)
            readBoardPacket(r, n, time, data);
        else if (type == kMessage)
            readMessage(body, n, turns);
        data.lastTime = time;
        offset += 8 + qint64(len);
    } while (offset + 4 < size);
}

}  // namespace replay
