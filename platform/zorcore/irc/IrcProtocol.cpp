#include "IrcProtocol.h"

#include <algorithm>

namespace zor::irc {

namespace {

bool hasLineBreak(const QByteArray &s)
{
    return s.contains('\r') || s.contains('\n') || s.contains('\0');
}

bool isWord(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

std::optional<IrcMessage> parseLine(const QByteArray &raw)
{
    QByteArray line = raw;
    while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r')))
        line.chop(1);

    int pos = 0;
    const int n = line.size();
    auto skipSpaces = [&] {
        while (pos < n && line.at(pos) == ' ')
            ++pos;
    };
    auto token = [&] {
        const int start = pos;
        while (pos < n && line.at(pos) != ' ')
            ++pos;
        return line.mid(start, pos - start);
    };

    IrcMessage msg;
    skipSpaces();
    if (pos < n && line.at(pos) == '@') {  // message tags: not used here
        token();
        skipSpaces();
    }
    if (pos < n && line.at(pos) == ':') {
        ++pos;
        msg.prefix = token();
        skipSpaces();
        int cut = msg.prefix.size();
        for (char sep : {'!', '@'}) {
            const int i = msg.prefix.indexOf(sep);
            if (i >= 0 && i < cut)
                cut = i;
        }
        msg.nick = QString::fromUtf8(msg.prefix.left(cut));
    }
    msg.command = token().toUpper();
    if (msg.command.isEmpty())
        return std::nullopt;
    while (pos < n) {
        skipSpaces();
        if (pos >= n)
            break;
        if (line.at(pos) == ':' || msg.params.size() == 14) {
            if (line.at(pos) == ':')
                ++pos;
            msg.params.append(line.mid(pos));
            break;
        }
        msg.params.append(token());
    }
    return msg;
}

QByteArray buildLine(const QByteArray &command, const QList<QByteArray> &middle,
                     const std::optional<QByteArray> &trailing)
{
    if (!isWord(command))
        return {};
    QByteArray out = command;
    for (const QByteArray &p : middle) {
        if (p.isEmpty() || p.startsWith(':') || p.contains(' ') || hasLineBreak(p))
            return {};
        out += ' ';
        out += p;
    }
    if (trailing) {
        if (hasLineBreak(*trailing))
            return {};
        out += " :";
        out += *trailing;
    }
    return out;
}

int bodyBudget(int prefixLength, const QByteArray &command, const QByteArray &target)
{
    // "<prefix> <COMMAND> <target> :<body>"
    return kMaxLineBytes - prefixLength - 1 - command.size() - 1 - target.size() - 2;
}

bool isFrame(const QByteArray &text)
{
    return text.startsWith(kFrameMarker);
}

QList<QByteArray> encodeBody(const QByteArray &body, int budget, quint32 id)
{
    if (body.isEmpty() || body.size() > kMaxBodyBytes || budget <= 0)
        return {};
    if (body.size() <= budget && !hasLineBreak(body) && !isFrame(body))
        return {body};

    const QByteArray idText = QByteArray::number(id, 16).rightJustified(8, '0');
    const QByteArray b64 = body.toBase64();
    // Header "ZF1 <id> <seq>/<total> " with three-digit counters at worst.
    const int header = int(sizeof(kFrameMarker) - 1) + idText.size() + 1 + 3 + 1 + 3 + 1;
    const int room = budget - header;
    if (room < 16)
        return {};
    const int total = (b64.size() + room - 1) / room;
    if (total > kMaxFrames)
        return {};
    QList<QByteArray> frames;
    frames.reserve(total);
    for (int i = 0; i < total; ++i) {
        frames.append(QByteArray(kFrameMarker) + idText + ' ' + QByteArray::number(i + 1) + '/'
                      + QByteArray::number(total) + ' ' + b64.mid(i * room, room));
    }
    return frames;
}

std::optional<Frame> parseFrame(const QByteArray &text)
{
    if (!isFrame(text))
        return std::nullopt;
    const QList<QByteArray> parts = text.mid(int(sizeof(kFrameMarker) - 1)).split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    Frame f;
    f.id = parts.at(0);
    if (f.id.size() != 8)
        return std::nullopt;
    const QList<QByteArray> counts = parts.at(1).split('/');
    if (counts.size() != 2)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    f.seq = counts.at(0).toInt(&ok1);
    f.total = counts.at(1).toInt(&ok2);
    if (!ok1 || !ok2 || f.total < 1 || f.total > kMaxFrames || f.seq < 1 || f.seq > f.total)
        return std::nullopt;
    f.chunk = parts.at(2);
    if (f.chunk.isEmpty())
        return std::nullopt;
    return f;
}

void FrameAssembler::erase(Table::iterator it)
{
    m_bytes -= it->bytes;
    m_pending.erase(it);
}

void FrameAssembler::expire(qint64 nowMs)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (nowMs - it->startedMs > kMaxAgeMs || nowMs < it->startedMs) {
            m_bytes -= it->bytes;
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

FrameAssembler::Table::iterator FrameAssembler::victim(bool byBytes, const QString &onlySender)
{
    if (!onlySender.isEmpty()) {  // a sender over its own quota loses its oldest
        auto oldest = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (it->sender == onlySender && (oldest == m_pending.end() || it->serial < oldest->serial))
                oldest = it;
        return oldest;
    }
    QHash<QString, qint64> load;
    qint64 most = 0;
    for (const Pending &p : qAsConst(m_pending))
        most = qMax(most, load[p.sender] += byBytes ? p.bytes : 1);
    // Of the senders holding the most, the newest body goes: a body that has
    // waited for its rest longest is the likeliest to complete.
    auto newest = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (load.value(it->sender) == most && (newest == m_pending.end() || it->serial > newest->serial))
            newest = it;
    return newest;
}

std::optional<QByteArray> FrameAssembler::add(const QString &sender, const QByteArray &target,
                                              const QByteArray &text, qint64 nowMs)
{
    if (!isFrame(text))
        return text;
    expire(nowMs);
    const std::optional<Frame> f = parseFrame(text);
    if (!f)
        return std::nullopt;

    const QString who = sender.toLower();
    const QByteArray key = who.toUtf8() + '\n' + target + '\n' + f->id;
    auto it = m_pending.find(key);
    if (it == m_pending.end()) {
        int own = 0;
        for (const Pending &p : qAsConst(m_pending))
            own += p.sender == who ? 1 : 0;
        if (own >= kMaxPendingPerSender)
            erase(victim(false, who));
        else if (m_pending.size() >= kMaxPending)
            erase(victim(false));
        Pending p;
        p.sender = who;
        p.total = f->total;
        p.startedMs = nowMs;
        p.serial = ++m_serial;
        for (int i = 0; i < f->total; ++i)
            p.chunks.append(QByteArray());
        it = m_pending.insert(key, p);
    }
    Pending &p = *it;
    if (p.total != f->total) {  // inconsistent frames: give the body up
        erase(it);
        return std::nullopt;
    }
    QByteArray &slot = p.chunks[f->seq - 1];
    if (!slot.isEmpty())
        return std::nullopt;  // duplicate
    if (p.bytes + f->chunk.size() > kMaxBodyBytes * 4 / 3 + 4) {
        erase(it);
        return std::nullopt;
    }
    slot = f->chunk;
    p.bytes += f->chunk.size();
    m_bytes += f->chunk.size();
    while (m_bytes > kMaxPendingBytes) {
        const auto v = victim(true);
        const bool self = v == it;
        erase(v);
        if (self)
            return std::nullopt;
    }
    if (++p.received < p.total)
        return std::nullopt;

    QByteArray b64;
    b64.reserve(p.bytes);
    for (const QByteArray &c : p.chunks)
        b64 += c;
    erase(it);
    auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

}  // namespace zor::irc
