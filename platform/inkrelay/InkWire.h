#pragma once
// The scribble link's wire format, spoken by the worker (InkRelay) and by the
// development service's relay. Both sides use this one reader and writer.
//
// A TCP stream of frames. Every frame:
//
//   u32 length   big-endian, the bytes that follow (1 .. kMaxFrameBytes);
//                a longer or empty frame ends the connection before anything
//                is allocated for it
//   u8  type     one of FrameType
//   body         fields in QDataStream's default form: integers big-endian,
//                texts as UTF-8 byte arrays (u32 length, then the bytes;
//                0xFFFFFFFF for a null array); nothing may follow the last
//                field
//
// Bodies by type (client: the worker, server: the relay):
//
//   1 Login        client  userId, liveId, planUserId, teacherId, signature,
//                          version, writeConfig, scribbleText1, scribbleText2
//                          (texts); signature = md5 hex of the Latin-1 bytes of
//                          liveId + userId + the shared sign secret
//   2 LoginReply   server  i32 code (0 accepted, LoginRefused.. otherwise),
//                          text message
//   3 Packet       both    a PacketContent: i16 actionType, u32 head1,
//                          u32 head2, i16 head3, i32 msgId, i32 graphicId,
//                          i64 timestamp, coursewareId, pageId, userId,
//                          payload (byte arrays). The payload is carried as
//                          it is (the whiteboard's own layout). A packet
//                          frame is at most kMaxFrameBytes - 4 long, so
//                          that its replay form (6) fits.
//   4 Replay       client  i32 type (the requester's, echoed in the answer),
//                          coursewareId, pageId, i32 msgId: -1 asks for the
//                          whole page, n >= 0 for the packets of the other
//                          users with a msgId above n
//   5 ReplayBegin  server  i32 type, coursewareId, pageId
//   6 ReplayPacket server  i32 type, then a packet as in 3
//   7 ReplayEnd    server  i32 type, coursewareId, pageId
//   8 Page         client  coursewareId, pageId (the page the user is on)
//   9 Close        client  empty: the user ended the class; the relay closes
//  10 KickOut      server  text reason: the same user logged in again; the
//                          relay closes this connection after it
//
// A client must log in first; every other frame before an accepted login ends
// the connection. Packets and replays are those of the room the login named.

#include "GraphicsData.h"
#include "InkRelay.h"

#include <QByteArray>
#include <QString>

namespace inkwire {

constexpr quint32 kMaxFrameBytes = 1024 * 1024;
constexpr int kSignSecretLength = 15;

enum class FrameType : quint8 {
    Login = 1,
    LoginReply = 2,
    Packet = 3,
    Replay = 4,
    ReplayBegin = 5,
    ReplayPacket = 6,
    ReplayEnd = 7,
    Page = 8,
    Close = 9,
    KickOut = 10,
};

// LoginReply codes.
enum LoginCode : qint32 {
    LoginAccepted = 0,
    LoginBadSignature = 1,
    LoginUnknownLesson = 2,
    LoginMalformed = 3,
};

// The login carries the worker's set-up record (all but its `fresh` flag).
using Login = InkRelaySdk::InkRelay::BaseInfo;

// One frame; only the members of its type are written or read.
struct Frame {
    FrameType type = FrameType::Close;
    Login login;                        // Login
    qint32 code = 0;                    // LoginReply code; request type of Replay*
    QString text;                       // LoginReply message, KickOut reason
    PacketContent packet;               // Packet, ReplayPacket
    QByteArray coursewareId;            // Replay, ReplayBegin, ReplayEnd, Page
    QByteArray pageId;
    qint32 msgId = -1;                  // Replay
};

// The whole frame, length prefix included. Empty when the body would exceed
// its limit (the caller does not send it).
QByteArray encodeFrame(const Frame &frame);

// Reads the body of one frame (type byte and fields, without the length).
// False for an unknown type, a short or over-long body.
bool decodeBody(const QByteArray &body, Frame &out);

// Cuts a byte stream into frames. Feed it what arrives, then take frames
// with next() until it returns false. Once failed() the stream is unusable
// and the connection must be closed.
class FrameReader {
public:
    void append(const QByteArray &bytes);
    bool next(Frame &out);
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Bytes held for a frame that has not arrived completely.
    int buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    QString m_error;
};

// md5 hex (32 lower-case digits) of the Latin-1 bytes of plan id, student id
// and the shared secret, joined without separators.
QString signature(const QString &planId, const QString &studentId, const QString &secret);

// The texts of the frame types, for log lines.
const char *frameTypeName(FrameType type);

}  // namespace inkwire
