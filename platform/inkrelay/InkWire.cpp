#include "InkWire.h"

#include "ByteReader.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QtEndian>

namespace inkwire {

namespace {

void writeText(QDataStream &s, const QString &text)
{
    s << text.toUtf8();
}

bool readText(ByteReader &r, QString &text)
{
    QByteArray bytes;
    r.readBytes(bytes);
    text = QString::fromUtf8(bytes);
    return r.ok();
}

void writePacket(QDataStream &s, const PacketContent &p)
{
    s << p.actionType << p.head1 << p.head2 << p.head3 << p.msgId << p.graphicId << p.timestamp
      << p.coursewareId << p.pageId << p.userId << p.payload;
}

void readPacket(ByteReader &r, PacketContent &p)
{
    r.read(p.actionType);
    r.read(p.head1);
    r.read(p.head2);
    r.read(p.head3);
    r.read(p.msgId);
    r.read(p.graphicId);
    r.read(p.timestamp);
    r.readBytes(p.coursewareId);
    r.readBytes(p.pageId);
    r.readBytes(p.userId);
    r.readBytes(p.payload);
}

bool knownType(quint8 t)
{
    return t >= quint8(FrameType::Login) && t <= quint8(FrameType::KickOut);
}

}  // namespace

QByteArray encodeFrame(const Frame &f)
{
    QByteArray frame(4, '\0');
    {
        QDataStream s(&frame, QIODevice::WriteOnly | QIODevice::Append);
        s << quint8(f.type);
        switch (f.type) {
        case FrameType::Login:
            for (const QString *t : {&f.login.userId, &f.login.liveId, &f.login.planUserId, &f.login.teacherId,
                                     &f.login.signature, &f.login.version, &f.login.writeConfig,
                                     &f.login.scribbleText1, &f.login.scribbleText2})
                writeText(s, *t);
            break;
        case FrameType::LoginReply:
            s << f.code;
            writeText(s, f.text);
            break;
        case FrameType::Packet:
            writePacket(s, f.packet);
            break;
        case FrameType::Replay:
            s << f.code << f.coursewareId << f.pageId << f.msgId;
            break;
        case FrameType::ReplayBegin:
        case FrameType::ReplayEnd:
            s << f.code << f.coursewareId << f.pageId;
            break;
        case FrameType::ReplayPacket:
            s << f.code;
            writePacket(s, f.packet);
            break;
        case FrameType::Page:
            s << f.coursewareId << f.pageId;
            break;
        case FrameType::Close:
            break;
        case FrameType::KickOut:
            writeText(s, f.text);
            break;
        }
    }
    const quint32 length = quint32(frame.size() - 4);
    // A packet leaves room for the request type its replay form adds.
    const quint32 limit = f.type == FrameType::Packet ? kMaxFrameBytes - 4 : kMaxFrameBytes;
    if (length > limit)
        return QByteArray();
    qToBigEndian(length, frame.data());
    return frame;
}

bool decodeBody(const QByteArray &body, Frame &out)
{
    ByteReader r(body);
    quint8 type = 0;
    r.read(type);
    if (!r.ok() || !knownType(type))
        return false;
    out = Frame();
    out.type = FrameType(type);
    switch (out.type) {
    case FrameType::Login:
        for (QString *t : {&out.login.userId, &out.login.liveId, &out.login.planUserId, &out.login.teacherId,
                           &out.login.signature, &out.login.version, &out.login.writeConfig,
                           &out.login.scribbleText1, &out.login.scribbleText2})
            readText(r, *t);
        break;
    case FrameType::LoginReply:
        r.read(out.code);
        readText(r, out.text);
        break;
    case FrameType::Packet:
        readPacket(r, out.packet);
        break;
    case FrameType::Replay:
        r.read(out.code);
        r.readBytes(out.coursewareId);
        r.readBytes(out.pageId);
        r.read(out.msgId);
        break;
    case FrameType::ReplayBegin:
    case FrameType::ReplayEnd:
        r.read(out.code);
        r.readBytes(out.coursewareId);
        r.readBytes(out.pageId);
        break;
    case FrameType::ReplayPacket:
        r.read(out.code);
        readPacket(r, out.packet);
        break;
    case FrameType::Page:
        r.readBytes(out.coursewareId);
        r.readBytes(out.pageId);
        break;
    case FrameType::Close:
        break;
    case FrameType::KickOut:
        readText(r, out.text);
        break;
    }
    return r.ok() && r.atEnd();
}

void FrameReader::append(const QByteArray &bytes)
{
    if (!failed())
        m_buffer.append(bytes);
}

bool FrameReader::next(Frame &out)
{
    if (failed() || m_buffer.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length == 0 || length > kMaxFrameBytes) {
        m_error = QStringLiteral("frame length %1 out of range").arg(length);
        m_buffer.clear();
        return false;
    }
    if (quint32(m_buffer.size()) - 4 < length)
        return false;
    const QByteArray body = m_buffer.mid(4, int(length));
    m_buffer.remove(0, int(length) + 4);
    if (!decodeBody(body, out)) {
        m_error = QStringLiteral("malformed frame");
        m_buffer.clear();
        return false;
    }
    return true;
}

QString signature(const QString &planId, const QString &studentId, const QString &secret)
{
    const QByteArray text = planId.toLatin1() + studentId.toLatin1() + secret.toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

const char *frameTypeName(FrameType type)
{
    switch (type) {
    case FrameType::Login: return "login";
    case FrameType::LoginReply: return "login reply";
    case FrameType::Packet: return "packet";
    case FrameType::Replay: return "replay";
    case FrameType::ReplayBegin: return "replay begin";
    case FrameType::ReplayPacket: return "replay packet";
    case FrameType::ReplayEnd: return "replay end";
    case FrameType::Page: return "page";
    case FrameType::Close: return "close";
    case FrameType::KickOut: return "kick-out";
    }
    return "unknown";
}

}  // namespace inkwire
