#pragma once
// A bounds-checked big-endian reader over a byte array, in the layout
// QDataStream writes by default: integers big-endian, doubles as 64-bit IEEE,
// byte arrays as a 32-bit length (0xFFFFFFFF for a null array) and the bytes.
// No length or count read from the bytes ever sizes an allocation beyond the
// bytes that are really there.

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// Once a read fails every later read fails too (like QDataStream's
// ReadPastEnd) and the value keeps its default. The reader points into the
// array it was given, which must outlive it.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &b)
        : m_p(reinterpret_cast<const uchar *>(b.constData())), m_left(size_t(b.size()))
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_left == 0; }
    size_t left() const { return m_left; }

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

