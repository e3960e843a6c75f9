#pragma once
// RFC 2812 line handling and the body framing used on the lesson's chat
// service. Pure functions and small value types: no sockets, no Qt objects,
// so they can be fuzzed and tested on their own.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zor::irc {

// One parsed server line: ":prefix COMMAND p1 p2 :trailing".
struct IrcMessage {
    QByteArray prefix;     // without the leading ':'
    QString nick;          // nick part of the prefix (whole prefix for a server)
    QByteArray command;    // upper case, or a three-digit numeric
    QList<QByteArray> params;  // the trailing parameter is the last one
    QByteArray param(int i) const { return i < params.size() ? params.at(i) : QByteArray(); }
};

// Parses one line without its CR LF. Returns nothing for a line that has no
// command. Never reads past the given bytes.
std::optional<IrcMessage> parseLine(const QByteArray &line);

// Builds "COMMAND middle... :trailing". Returns an empty array when any part
// would break the line: CR, LF or NUL anywhere, a space or a leading ':' in a
// middle parameter, or a command that is not a plain word.
QByteArray buildLine(const QByteArray &command, const QList<QByteArray> &middle,
                     const std::optional<QByteArray> &trailing = std::nullopt);

// Longest line a client may send, CR LF excluded.
constexpr int kMaxLineBytes = 510;

// ---------------------------------------------------------------------------
// Body framing.
//
// A notice or topic body goes out as one IRC parameter when it fits the room
// left in one line (see bodyBudget), holds no CR, LF or NUL and does not start
// with the frame marker. Otherwise it is split into frames, each sent as its
// own line in place of the body:
//
//     ZF1 <id> <seq>/<total> <chunk>
//
// <id> is 8 hex digits chosen per body by the sender, <seq> counts 1..<total>,
// <total> is at most kMaxFrames, and the chunks are consecutive pieces of the
// body's base64 text (plain ASCII, so any split point is safe and nothing in
// the body can end the line). A receiver joins the frames of one
// (sender, target, id) in <seq> order and decodes the base64 when all have
// arrived. Frames of one sender to one target arrive in order on IRC; a
// receiver still accepts them in any order and drops incomplete bodies after
// a time limit.
// ---------------------------------------------------------------------------
constexpr char kFrameMarker[] = "ZF1 ";
constexpr int kMaxFrames = 256;
constexpr int kMaxBodyBytes = 64 * 1024;

// Room left for a body in "<prefix> <COMMAND> <target> :<body>" as the server
// relays it to others. prefixLength is the length of ":nick!user@host".
int bodyBudget(int prefixLength, const QByteArray &command, const QByteArray &target);

// The texts to send in place of body, each at most budget bytes. Empty when
// the body cannot be sent (empty, too large, or budget too small).
QList<QByteArray> encodeBody(const QByteArray &body, int budget, quint32 id);

// True when the text is a frame (starts with the marker).
bool isFrame(const QByteArray &text);

struct Frame {
    QByteArray id;
    int seq = 0;
    int total = 0;
    QByteArray chunk;
};
std::optional<Frame> parseFrame(const QByteArray &text);

// Joins frames back into bodies. One assembler per connection. Partial
// bodies are kept per sender with a small quota each, so that a sender
// starting many bodies evicts only its own; the connection as a whole keeps a
// bounded number of partial bodies and bytes, and makes room by evicting from
// the senders that hold the most.
class FrameAssembler {
public:
    // Adds one received text. Returns the whole body when text completes one
    // (or is a plain, unframed body); nothing while a body is still partial or
    // when the frame is malformed. nowMs drives the expiry of stale bodies.
    std::optional<QByteArray> add(const QString &sender, const QByteArray &target,
                                  const QByteArray &text, qint64 nowMs);
    int pendingCount() const { return m_pending.size(); }
    qint64 pendingBytes() const { return m_bytes; }
    void clear()
    {
        m_pending.clear();
        m_bytes = 0;
    }

    static constexpr int kMaxPending = 32;
    static constexpr int kMaxPendingPerSender = 4;
    static constexpr qint64 kMaxPendingBytes = 512 * 1024;
    static constexpr qint64 kMaxAgeMs = 60 * 1000;

private:
    struct Pending {
        QString sender;  // lower case
        int total = 0;
        int received = 0;
        int bytes = 0;
        qint64 startedMs = 0;
        quint64 serial = 0;  // order of arrival
        QList<QByteArray> chunks;
    };
    using Table = QHash<QByteArray, Pending>;
    void expire(qint64 nowMs);
    void erase(Table::iterator it);
    // The partial body to evict: the oldest of onlySender when one is given;
    // otherwise the newest of the senders holding the most (bodies when
    // byBytes is false, bytes otherwise).
    Table::iterator victim(bool byBytes, const QString &onlySender = QString());
    Table m_pending;
    qint64 m_bytes = 0;
    quint64 m_serial = 0;
};

}  // namespace zor::irc
