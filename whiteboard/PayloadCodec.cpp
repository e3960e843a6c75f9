#include "PayloadCodec.h"

#include "ByteReader.h"

#include <QDataStream>

#include <utility>

namespace payload {

QByteArray encode(const GraphicsData &d, PointForm form)
{
    QByteArray bytes;
    if (d.actionType == GraphicsAction::Update || d.actionType == GraphicsAction::Draw) {
        bytes.reserve(24 + 16 * d.points.size());
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << d.graphicsType << d.srcWidth << d.srcHeight << d.penWidth << d.auxValue << d.color
          << d.phase;
        if (form == PointForm::Int32) {
            s << qint32(d.points.size());
            for (const QPointF &p : d.points)
                s << qint32(p.x()) << qint32(p.y());
        } else {
            s << d.points;
        }
        if (d.graphicsType == GraphicsKind::Text)
            s << d.text << d.fontSize << d.contentY;
    } else if (d.actionType == GraphicsAction::Delete) {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << d.idList;
    }
    return bytes;
}

bool decode(qint16 actionType, const QByteArray &bytes, GraphicsData &d, PointForm form)
{
    if (bytes.isEmpty())
        return true;
    const bool ints = form == PointForm::Int32;
    if (ints && actionType == GraphicsAction::Laser)
        return true;
    ByteReader r(bytes);
    switch (actionType) {
    case GraphicsAction::Update:
    case GraphicsAction::Draw:
    case GraphicsAction::Laser: {
        r.read(d.graphicsType);
        r.read(d.srcWidth);
        r.read(d.srcHeight);
        r.read(d.penWidth);
        r.read(d.auxValue);
        r.read(d.color);
        r.read(d.phase);
        // The count was checked against the bytes left, so every point is
        // there: one allocation, then the points written in place.
        const quint32 n = r.readCount(ints ? 8 : 16);
        QVector<QPointF> points(static_cast<int>(n));
        QPointF *pt = n ? points.data() : nullptr;
        for (quint32 i = 0; i < n; ++i, ++pt) {
            if (ints) {
                qint32 x = 0, y = 0;
                r.read(x);
                r.read(y);
                *pt = QPointF(x, y);
            } else {
                double x = 0, y = 0;
                r.readDouble(x);
                r.readDouble(y);
                *pt = QPointF(x, y);
            }
        }
        if (r.ok())
            d.points = std::move(points);
        else
            d.points.clear();
        if (!ints && d.graphicsType == GraphicsKind::Image && r.ok() && !r.atEnd()) {
            // Our own writer sends images without an address, so its absence
            // is not an error; a peer's address is plain http or Base64.
            r.readBytes(d.url);
            if (!d.url.startsWith("http"))
                d.url = QByteArray::fromBase64(d.url);
        }
        if (d.graphicsType == GraphicsKind::Text) {
            r.readBytes(d.text);
            r.read(d.fontSize);
            r.read(d.contentY);
        }
        break;
    }
    case GraphicsAction::Delete: {
        const quint32 n = r.readCount(4);
        d.idList.reserve(int(n));
        for (quint32 i = 0; i < n; ++i) {
            qint32 id = 0;
            r.read(id);
            d.idList.append(id);
        }
        if (!r.ok())
            d.idList.clear();
        break;
    }
    default:
        break;
    }
    return r.ok();
}

}  // namespace payload
