#include "PayloadCodec.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace payload {

QByteArray encode(const GraphicsData &d)
{
    QByteArray bytes;
    if (d.actionType == GraphicsAction::Update || d.actionType == GraphicsAction::Draw) {
        bytes.reserve(24 + 16 * d.points.size());
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << d.graphicsType << d.srcWidth << d.srcHeight << d.penWidth << d.auxValue << d.color
          << d.phase << d.points;
        if (d.graphicsType == GraphicsKind::Text)
            s << d.text << d.fontSize << d.contentY;
    } else if (d.actionType == GraphicsAction::Delete) {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << d.idList;
    }
    return bytes;
}

namespace {

// Bounds-checked big-endian reader. Once a read fails every later read
// fails too (like QDataStream's ReadPastEnd) and the value keeps its default.
class Reader {
public:
    explicit Reader(const QByteArray &b)
        : m_p(reinterpret_cast<const uchar *>(b.constData())), m_left(size_t(b.size()))
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_left == 0; }

    template <typename T> void read(T &v)
    {
        if (!take(sizeof(T)))
            return;
        v = qFromBigEndian<T>(m_last);
    }

    void readDouble(double &v)
    {
        if (!take(8))
            return;
        const quint64 bits = qFromBigEndian<quint64>(m_last);
        std::memcpy(&v, &bits, sizeof v);
    }

    void readBytes(QByteArray &v)
    {
        quint32 len = 0;
        read(len);
        if (!m_ok)
            return;
        if (len == 0xFFFFFFFFu) {
            v = QByteArray();
            return;
        }
        if (!take(len))
            return;
        v = QByteArray(reinterpret_cast<const char *>(m_last), int(len));
    }

    // A list of `elemSize`-byte elements: the count must fit the bytes left.
    quint32 readCount(size_t elemSize)
    {
        quint32 n = 0;
        read(n);
        if (m_ok && quint64(n) * elemSize > m_left)
            fail();
        return m_ok ? n : 0;
    }

private:
    bool take(size_t n)
    {
        if (!m_ok || n > m_left) {
            fail();
            return false;
        }
        m_last = m_p;
        m_p += n;
        m_left -= n;
        return true;
    }
    void fail()
    {
        m_ok = false;
        m_left = 0;
    }

    const uchar *m_p;
    const uchar *m_last = nullptr;
    size_t m_left;
    bool m_ok = true;
};

}  // namespace

bool decode(qint16 actionType, const QByteArray &bytes, GraphicsData &d)
{
    if (bytes.isEmpty())
        return true;
    Reader r(bytes);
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
        const quint32 n = r.readCount(16);
        d.points.reserve(int(n));
        for (quint32 i = 0; i < n; ++i) {
            double x = 0, y = 0;
            r.readDouble(x);
            r.readDouble(y);
            d.points.append(QPointF(x, y));
        }
        if (!r.ok())
            d.points.clear();
        if (d.graphicsType == GraphicsKind::Image && r.ok() && !r.atEnd()) {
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
