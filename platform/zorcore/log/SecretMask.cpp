#include "SecretMask.h"

#include "JsonGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <vector>

namespace zor::log {

namespace {

// ---------------------------------------------------------------------------
// Key names are judged by rule: escapes and percent-encoding undone, case
// folded, only letters and digits kept; a key is a credential when one of
// these words stands anywhere in what is left. "author", "nickName" or
// "planId" hold none of them.
// The key's letters are kept packed, the last one lowest, so a word is
// looked for with one mask and one compare.
using Packed = unsigned __int128;

struct Word {
    Packed pattern;
    Packed mask;
    uchar last;
    bool toLineEnd;  // its header's value is masked to the line end
};

constexpr Word word(const char *w, bool toLineEnd)
{
    Packed pattern = 0;
    int n = 0;
    for (; w[n]; ++n)
        pattern = (pattern << 8) | uchar(w[n]);
    return {pattern, (Packed(1) << (8 * n)) - 1, uchar(w[n - 1]), toLineEnd};
}

constexpr Word kCredentialWords[] = {
    word("token", false),      word("password", false),   word("passwd", false),
    word("pwd", false),        word("passphrase", false), word("secret", false),
    word("apikey", false),     word("appkey", false),     word("accesskey", false),
    word("privatekey", false), word("cookie", true),      word("authorization", true),
    word("credential", false), word("signature", false),
};

// For each ASCII character, the words that end with it (-1 ends the list):
// most end none.
using WordsEndingWith = std::array<std::array<signed char, 8>, 128>;
constexpr WordsEndingWith wordsEndingWith()
{
    WordsEndingWith t{};
    for (auto &row : t)
        for (auto &w : row)
            w = -1;
    signed char index = 0;
    for (const Word &w : kCredentialWords) {
        auto &row = t[w.last];
        std::size_t k = 0;
        while (row[k] >= 0)
            ++k;
        row[k] = index++;
    }
    return t;
}
constexpr WordsEndingWith kWordsEndingWith = wordsEndingWith();

// ASCII letters and digits as a key counts them, folded; 0 for the rest.
constexpr std::array<uchar, 128> asciiKeyChars()
{
    std::array<uchar, 128> t{};
    for (int c = 0; c < 128; ++c) {
        if (c >= 'A' && c <= 'Z')
            t[std::size_t(c)] = uchar(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            t[std::size_t(c)] = uchar(c);
    }
    return t;
}
constexpr std::array<uchar, 128> kAsciiKeyChars = asciiKeyChars();

// A character as a key counts it: letters and digits, case folded; 0 for
// anything else (dropped from the name).
inline ushort foldedKeyChar(ushort c)
{
    if (c < 128)
        return kAsciiKeyChars[c];
    const QChar q(c);
    return q.isLetterOrNumber() ? q.toCaseFolded().unicode() : 0;
}

int hexValue(ushort u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A key's letters and digits, folded, and whether a credential word stands
// in them; the first letters are kept too, for the few names judged whole
// ("name", "value").
class KeyText {
public:
    void reset()
    {
        m_tail = 0;
        m_count = 0;
        m_headLen = 0;
        m_secret = false;
        m_cookieOrAuth = false;
        m_longer = false;
        m_pct = 0;
    }
    // A character of the key as read and its folded form (0: none); a
    // percent escape whose percent sign was written as a JSON escape
    // ("\u0025\u0037\u0034" or "\u002574" for "%74") is undone here (a
    // plain one was undone as the text was read).
    void addRaw(ushort c, ushort folded, bool escapedPercent)
    {
        if (m_pct != 0)
            folded = undoEscape(c, folded);
        if (c == '%' && escapedPercent) {
            m_pct = 1;
            return;
        }
        if (folded)
            add(folded);
    }
    void add(ushort c)
    {
        // Only ASCII letters make up the words: anything else stands as 0.
        m_tail = (m_tail << 8) | (c < 128 ? c : 0);
        ++m_count;
        if (m_headLen < int(sizeof m_head / sizeof m_head[0]))
            m_head[m_headLen++] = c;
        else
            m_longer = true;
        if (c >= 128)
            return;
        for (const signed char *i = kWordsEndingWith[c].data(); *i >= 0; ++i) {
            const Word &w = kCredentialWords[*i];
            if ((m_tail & w.mask) == w.pattern) {
                m_secret = true;
                m_cookieOrAuth = m_cookieOrAuth || w.toLineEnd;
            }
        }
    }
    // Something other than a key's character came: a percent escape in
    // progress is no escape.
    void breakEscape() { m_pct = 0; }
    bool empty() const { return m_count == 0; }
    bool secret() const { return m_secret; }
    bool cookieOrAuthorization() const { return m_cookieOrAuth; }
    template <std::size_t N>
    bool is(const char (&word)[N]) const
    {
        constexpr int len = int(N) - 1;
        if (m_longer || m_headLen != len)
            return false;
        for (int k = 0; k < len; ++k)
            if (m_head[k] != uchar(word[k]))
                return false;
        return true;
    }
    void orSecret(const KeyText &o)
    {
        m_secret = m_secret || o.m_secret;
        m_cookieOrAuth = m_cookieOrAuth || o.m_cookieOrAuth;
    }

private:
    // The percent escape in progress: the folded character to add.
    ushort undoEscape(ushort c, ushort folded)
    {
        if (m_pct == 1) {
            m_pct = 0;
            if (hexValue(c) >= 0) {
                m_pct = 2;
                m_held = c;
                return 0;
            }
            return folded;
        }
        m_pct = 0;
        const int lo = hexValue(c);
        if (lo < 0) {
            add(foldedKeyChar(m_held));
            return folded;
        }
        return foldedKeyChar(ushort(hexValue(m_held) * 16 + lo));
    }

    Packed m_tail = 0;
    int m_count = 0;
    ushort m_head[8] = {};
    int m_headLen = 0;
    bool m_longer = false;
    bool m_secret = false;
    bool m_cookieOrAuth = false;
    int m_pct = 0;  // 1: after '%', 2: after '%' and one hex digit
    ushort m_held = 0;
};

// ---------------------------------------------------------------------------
// The text is read as units: one character each, as it stands or written
// percent-encoded (%74, %2574: encoded twice) and/or behind backslashes
// (\" \n \u0074, with as many backslashes as nesting JSON in strings gave
// them). Every unit is read once; look-ahead is at most one escape.
struct Unit {
    int from = 0;
    int to = 0;
    ushort ch = 0;
    int bs = 0;          // backslashes in front of it
    int pct = 0;         // times percent-encoded
    bool escaped = false;  // \n, \t, \uXXXX, \": not the plain character
    bool fromU = false;    // written as \uXXXX
};

// The text is read as UTF-16 (QString) or as the UTF-8 bytes JSON arrives
// in (QByteArray: no conversion both ways for a reply). A code unit at i, and
// one whole character at i with its length.
inline ushort unitAt(const QString &t, int i) { return t.constData()[i].unicode(); }
inline ushort unitAt(const QByteArray &t, int i) { return uchar(t.constData()[i]); }
inline int charAt(const QString &t, int i, ushort *c)
{
    *c = unitAt(t, i);
    return 1;
}
int charAt(const QByteArray &t, int i, ushort *c)
{
    const uchar b = uchar(t.constData()[i]);
    *c = b;
    if (b < 0x80)
        return 1;
    // A UTF-8 sequence: its code point (outside the basic plane and broken
    // sequences stand as U+FFFD, no key's letter).
    const int len = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    if (len == 1 || i + len > t.size()) {
        *c = 0xfffd;
        return 1;
    }
    uint code = b & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
        const uchar n = uchar(t.constData()[i + k]);
        if ((n & 0xc0) != 0x80) {
            *c = 0xfffd;
            return 1;
        }
        code = (code << 6) | (n & 0x3f);
    }
    *c = code > 0xffff ? ushort(0xfffd) : ushort(code);
    return len;
}

// The text that stands in for a secret, as a string or as JSON's string.
template <typename Text>
Text masked(bool quoted);
template <>
QString masked<QString>(bool quoted)
{
    const QString m = QString::fromLatin1(secretMask());
    return quoted ? QLatin1Char('"') + m + QLatin1Char('"') : m;
}
template <>
QByteArray masked<QByteArray>(bool quoted)
{
    const QByteArray m(secretMask());
    return quoted ? '"' + m + '"' : m;
}

template <typename Text>
class Lexer {
public:
    explicit Lexer(const Text &t) : m_t(t), m_n(t.size()) {}

    // One percent-decoding step at i: the character, how often it was
    // encoded, and the length in the text.
    int plainAt(int i, ushort *ch, int *pct) const
    {
        ushort c = 0;
        const int len = charAt(m_t, i, &c);
        *ch = c;
        *pct = 0;
        if (c != '%')
            return len;
        int k = i + 1;
        int reps = 0;
        while (k + 1 < m_n && unitAt(m_t, k) == '2' && unitAt(m_t, k + 1) == '5') {
            k += 2;
            ++reps;
        }
        if (k + 1 < m_n) {
            const int hi = hexValue(unitAt(m_t, k));
            const int lo = hi < 0 ? -1 : hexValue(unitAt(m_t, k + 1));
            if (lo >= 0) {
                *ch = ushort(hi * 16 + lo);
                *pct = reps + 1;
                return k + 2 - i;
            }
        }
        if (reps > 0) {  // "%25" with nothing after it: a percent sign, encoded
            *pct = reps;
            return 1 + 2 * reps;
        }
        return 1;
    }

    Unit at(int i) const
    {
        Unit u;
        u.from = i;
        const ushort first = unitAt(m_t, i);
        if (first != '%' && first != '\\') {  // most units: one plain character
            u.to = i + charAt(m_t, i, &u.ch);
            return u;
        }
        int pct = 0;
        ushort c = 0;
        int len = plainAt(i, &c, &pct);
        u.ch = c;
        u.pct = pct;
        u.to = i + len;
        if (c != '\\')
            return u;
        // A run of backslashes at one encoding level, then what it escapes.
        int r = 0;
        int j = i;
        while (j < m_n) {
            ushort c2 = 0;
            int p2 = 0;
            const int l2 = plainAt(j, &c2, &p2);
            if (c2 != '\\' || p2 != pct)
                break;
            ++r;
            j += l2;
        }
        u.bs = r;
        u.to = j;
        if (j >= m_n)
            return u;
        ushort e = 0;
        int pe = 0;
        const int le = plainAt(j, &e, &pe);
        if (pe != pct)
            return u;
        switch (e) {
        case '"':
        case '\'':
        case '/':
            u.ch = e;
            break;
        case 'n':
            u.ch = '\n';
            break;
        case 'r':
            u.ch = '\r';
            break;
        case 't':
            u.ch = '\t';
            break;
        case 'u': {
            int k = j + le;
            int code = 0;
            for (int d = 0; d < 4; ++d) {
                if (k >= m_n)
                    return u;
                ushort h = 0;
                int ph = 0;
                const int lh = plainAt(k, &h, &ph);
                const int v = ph == pct ? hexValue(h) : -1;
                if (v < 0)
                    return u;
                code = code * 16 + v;
                k += lh;
            }
            u.ch = ushort(code);
            u.to = k;
            u.escaped = true;
            u.fromU = true;
            return u;
        }
        default:
            return u;  // backslashes that escape nothing here: passed whole
        }
        u.escaped = true;
        u.to = j + le;
        return u;
    }

private:
    const Text &m_t;
    int m_n;
};

// The nesting level of a quote behind r backslashes: JSON held in a string
// escapes its quotes with 1, 3, 7, ... backslashes and a literal backslash
// doubles at every level, so the level is the number of low one bits.
int quoteLevel(int r)
{
    int e = 0;
    while (e < 31 && (r & 1)) {
        r >>= 1;
        ++e;
    }
    return e;
}

bool isGap(ushort c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Part of the text the mask stands in for: [from, to). An empty span is
// still shown masked. `quote`: written as a JSON string (a masked number or
// object in JSON text).
struct Span {
    int from;
    int to;
    bool quote;
};

// One pass over the text, unit by unit. What it keeps is bounded: a stack of
// at most kMaxFrames open strings (each with its key text and a marker of
// bracket depth), one key being read, and the bracket stack, so time and
// memory stay linear in the input.
template <typename Text>
class Masker {
public:
    Masker(const Text &text, bool json) : m_t(text), m_lex(text), m_json(json)
    {
        std::fill(&m_where[0][0], &m_where[0][0] + kLevels * kLevels, -1);
        m_frames.reserve(kMaxFrames + 1);
        Frame base;
        m_frames.push_back(base);
    }

    Text run();

private:
    static constexpr int kMaxFrames = 32;
    static constexpr int kLevels = 32;
    enum Role : char { NoRole, NameRole, ValueRole };

    // An open string: a quote at one level, the key text of what it holds,
    // and the masks that end with it.
    struct Frame {
        int e = -1;
        int p = -1;
        int bracketBase = 0;
        int contentFrom = 0;
        KeyText text;
        int shadows = -1;           // an older string of the same level, open below
        bool masked = false;        // a credential's quoted value
        int nestedMaskDepth = -1;   // an object or array value masked to this depth
        Role role = NoRole;
    };
    // The key just read, waiting for its separator.
    struct Key {
        bool valid = false;
        bool quoted = false;
        bool lineStart = false;
        int e = 0;  // the level of the quote that closed a quoted key
        int p = 0;
        KeyText text;
    };
    // A string opened right after a bare key and holding nothing yet: when a
    // separator comes next, that quote closed a string the text before left
    // open ("...x" + "token":...), and the string is dropped.
    int m_openedAfterKey = -1;

    int top() const { return int(m_frames.size()) - 1; }
    int depth() const { return int(m_brackets.size()) - m_frames.back().bracketBase; }
    bool anyActive() const
    {
        return m_quotedMasks > 0 || m_nestedMasks > 0 || m_bare.active || m_single.active || m_line.active
               || m_toLineEnd;
    }
    void openMask(int pos, bool quote)
    {
        if (!anyActive()) {
            m_regionFrom = pos;
            m_regionQuote = quote;
        }
    }
    void closeRegionIfDone(int pos)
    {
        if (!anyActive())
            addSpan({m_regionFrom, std::max(pos, m_regionFrom), m_regionQuote});
    }

    void popFrame(int pos, bool ownQuote);
    void popTo(int index, int pos, bool ownQuote);
    bool pushFrame(const Unit &u, int e, int p);
    void endBare(int pos);
    void endLine(int pos);
    void startValue(const Unit &u);
    void separator(const Unit &u);
    void urlStep(const Unit &u);
    // The unquoted key just read waits for its separator.
    void segToPending()
    {
        if (m_seg.empty())
            return;
        m_pending.valid = true;
        m_pending.quoted = false;
        m_pending.lineStart = m_segLineStart;
        m_pending.text = m_seg;
    }
    void handle(const Unit &u);

    const Text &m_t;
    Lexer<Text> m_lex;
    bool m_json;

    std::vector<Frame> m_frames;
    int m_where[kLevels][kLevels];  // open string of (quote level, encoding level) -> frame
    std::vector<char> m_brackets;

    KeyText m_seg;                  // an unquoted key being read
    bool m_segLineStart = false;
    bool m_lineStart = true;
    Key m_pending;                  // a key read, before its separator
    bool m_chain = false;           // a masked value just ended: a separator after it makes it a key

    // A credential's separator was read; its value starts at the next unit
    // that is no whitespace.
    struct Expect {
        bool active = false;
        bool quotedOnly = false;  // the second member of a [name, value] pair
        bool header = false;      // a header's value: to the end of its line
        int lineEndAt = -1;       // an empty header's line end, unless folded
        bool sawCr = false;
        int pct = 0;
    } m_expect;
    Role m_roleNext = NoRole;  // a "name"/"value" key's value, not masked

    struct Bare {
        bool active = false;
        int pct = 0;
        int frame = 0;
        ushort word[16] = {};
        int wordLen = 0;
        bool extended = false;
        bool inGap = false;
    } m_bare;
    struct Single {
        bool active = false;
        int e = 0;
        int pct = 0;
        int frame = 0;
    } m_single;
    struct Line {
        bool active = false;
        int frame = 0;
        int endAt = -1;  // a line end read; a folded line continues it
        bool sawCr = false;
        // A quoted cookie value (a="x", a=\"x\" in a string) is taken
        // whole: its quotes open and close no string of the text around.
        bool inQuote = false;
        int qe = 0;
        int qp = 0;
    } m_line;
    ushort m_prev = 0;  // the last unit that was no whitespace
    bool m_toLineEnd = false;  // a mask cut by a string closing around it: to the line end
    int m_quotedMasks = 0;
    int m_nestedMasks = 0;
    int m_regionFrom = 0;
    bool m_regionQuote = false;

    // [name, value] pairs of a header list: a credential name in an array
    // was just read; a comma then makes the next string its value.
    bool m_listName = false;
    // {"name": "Cookie", "value": ...}: the object holding a credential name,
    // and the last "value" string read, for the other order.
    struct Place {
        int frame = -1;
        int depth = -1;
    } m_namedCredential;
    struct ValueSpan {
        int frame = -1;
        int depth = -1;
        int from = 0;
        int to = 0;
    } m_lastValue;

    // scheme://user:password@host
    int m_urlPhase = 0;
    int m_urlPct = 0;
    int m_urlColon = -1;

    // Spans not yet written out, in order. The output is written as the
    // scan goes: a span stays here only while one found later could still
    // reach back before it (an address's password, a value before its name).
    void addSpan(const Span &s);
    int holdFrom() const;
    void flush(int before);
    std::vector<Span> m_spans;
    Text m_out;
    int m_written = 0;  // text up to here is in m_out
    bool m_masked = false;
    std::size_t m_flushAt = 64;
};

template <typename Text>
void Masker<Text>::popFrame(int pos, bool ownQuote)
{
    const int index = top();
    Frame &f = m_frames.back();
    // A masked value ends where it ends itself. A string closing around it
    // means it was cut short, or that the text before left a string open
    // that this quote was taken to close: either way the mask then goes on
    // to the end of the line.
    if (f.masked) {
        --m_quotedMasks;
        if (ownQuote) {
            closeRegionIfDone(pos);
            m_chain = true;
        } else {
            m_toLineEnd = true;
        }
    }
    if (f.nestedMaskDepth >= 0) {
        --m_nestedMasks;
        m_toLineEnd = true;
    }
    if (m_line.active && m_line.frame >= index) {
        if (m_line.endAt >= 0) {
            endLine(m_line.endAt);
        } else {
            m_line = Line();
            m_toLineEnd = true;
        }
    }
    if (m_single.active && m_single.frame >= index) {
        m_single.active = false;
        m_toLineEnd = true;
    }
    if (m_bare.active && m_bare.frame >= index)
        endBare(pos);
    if (ownQuote) {
        const Frame &parent = m_frames[std::size_t(index - 1)];
        const int depthInParent = f.bracketBase - parent.bracketBase;
        if (f.role == NameRole && f.text.secret()) {
            m_namedCredential = {index - 1, depthInParent};
            if (m_lastValue.frame == index - 1 && m_lastValue.depth == depthInParent)
                addSpan({m_lastValue.from, m_lastValue.to, false});
        } else if (f.role == ValueRole) {
            m_lastValue = {index - 1, depthInParent, f.contentFrom, pos};
        }
        m_listName = f.text.secret() && f.bracketBase > parent.bracketBase
                     && m_brackets[std::size_t(f.bracketBase - 1)] == '[';
        m_pending.valid = true;
        m_pending.quoted = true;
        m_pending.lineStart = false;
        m_pending.e = f.e;
        m_pending.p = f.p;
        m_pending.text = f.text;
    }
    m_brackets.resize(std::size_t(f.bracketBase));
    m_where[f.e][f.p] = f.shadows;
    const KeyText inner = f.text;
    m_frames.pop_back();
    m_frames.back().text.orSecret(inner);  // JSON held in a string is part of it
}

template <typename Text>
void Masker<Text>::popTo(int index, int pos, bool ownQuote)
{
    while (top() > index)
        popFrame(pos, false);
    if (top() == index && index > 0)
        popFrame(pos, ownQuote);
}

template <typename Text>
bool Masker<Text>::pushFrame(const Unit &u, int e, int p)
{
    if (top() >= kMaxFrames)
        return false;
    Frame f;
    f.e = e;
    f.p = p;
    f.bracketBase = int(m_brackets.size());
    f.contentFrom = u.to;
    m_frames.push_back(f);
    m_frames.back().shadows = m_where[e][p];
    m_where[e][p] = top();
    m_lineStart = true;
    return true;
}

template <typename Text>
void Masker<Text>::endBare(int pos)
{
    m_bare.active = false;
    closeRegionIfDone(pos);
    m_chain = true;
}

template <typename Text>
void Masker<Text>::endLine(int pos)
{
    m_line = Line();
    closeRegionIfDone(pos);
}

// The first unit of a credential's value that is no whitespace.
template <typename Text>
void Masker<Text>::startValue(const Unit &u)
{
    const ushort c = u.ch;
    m_expect.active = false;
    if (m_expect.header) {
        // A header's value is everything after the colon up to the end of
        // its line, with the folded lines that continue it; a value that
        // starts with a quote is also taken whole as a string.
        const bool quote = c == '"' && !u.fromU;
        const int e = std::min(kLevels - 1, quoteLevel(u.bs));
        const int p = std::min(kLevels - 1, u.pct);
        if (quote && m_where[e][p] > 0)
            popTo(m_where[e][p], u.from, false);
        if (!m_line.active) {
            openMask(u.from, false);
            m_line = Line();
            m_line.active = true;
            m_line.frame = top();
        }
        if (!quote)
            return;
    }
    if (c == '"' && !u.fromU) {
        const int e = std::min(kLevels - 1, quoteLevel(u.bs));
        const int p = std::min(kLevels - 1, u.pct);
        // The value opens a string even where the text around it left one
        // of the same level open.
        m_listName = false;
        if (m_where[e][p] > 0)
            popTo(m_where[e][p], u.from, false);
        const bool empty = u.to < m_t.size() && unitAt(m_t, u.to) == '"' && u.bs == 0 && u.pct == 0;
        if (!pushFrame(u, e, p)) {
            // Too many strings open to follow one more: mask to the line end.
            if (!m_line.active) {
                openMask(u.to, false);
                m_line = Line();
                m_line.active = true;
                m_line.frame = top();
            }
            return;
        }
        Frame &f = m_frames.back();
        if (!(m_json && empty)) {
            openMask(u.to, false);
            f.masked = true;
            ++m_quotedMasks;
        }
        return;
    }
    if (m_expect.quotedOnly)
        return;
    if (c == '\'' && !u.fromU) {
        openMask(u.to, false);
        m_single = {true, quoteLevel(u.bs), u.pct, top()};
        return;
    }
    if (c == '{' || c == '[') {
        Frame &f = m_frames.back();
        if (f.nestedMaskDepth < 0) {
            openMask(u.from, m_json && top() == 0);
            f.nestedMaskDepth = depth();
            ++m_nestedMasks;
        }
        return;  // the bracket itself is counted by the caller
    }
    if (c == '}' || c == ']' || c == ',' || c == ';' || c == '&')
        return;  // no value
    if (m_json && u.from + 4 <= m_t.size() && unitAt(m_t, u.from) == 'n' && unitAt(m_t, u.from + 1) == 'u'
        && unitAt(m_t, u.from + 2) == 'l' && unitAt(m_t, u.from + 3) == 'l'
        && (u.from + 4 >= m_t.size() || foldedKeyChar(unitAt(m_t, u.from + 4)) == 0))
        return;  // an absent credential stays recognisable
    openMask(u.from, m_json && top() == 0);
    m_bare = Bare();
    m_bare.active = true;
    m_bare.pct = m_expect.pct;
    m_bare.frame = top();
    m_bare.word[m_bare.wordLen++] = foldedKeyChar(c) ? foldedKeyChar(c) : c;
}

template <typename Text>
void Masker<Text>::separator(const Unit &u)
{
    Key key;
    if (m_pending.valid) {
        key = m_pending;
    } else if (!m_seg.empty()) {
        key.valid = true;
        key.text = m_seg;
        key.lineStart = m_segLineStart;
    }
    const bool namedValue = key.valid && key.text.is("value") && m_namedCredential.frame == top()
                            && m_namedCredential.depth == depth();
    const bool credential = m_chain || (key.valid && key.text.secret()) || namedValue;
    if (credential && key.valid) {
        // A credential's value is read where its key stands. No string the
        // key stands in can be quoted at the key's own level or deeper; such
        // a string, and one a bare key's closing quote seemed to open, were
        // left open by the text before (unbalanced), not by this key.
        if (!key.quoted && m_openedAfterKey == top() && top() > 0)
            popTo(top(), u.from, false);
        while (key.quoted && top() > 0 && m_frames.back().p == key.p && m_frames.back().e >= key.e)
            popTo(top(), u.from, false);
    }
    m_openedAfterKey = -1;
    const bool rightBefore = key.valid && !m_pending.valid;  // the key's last letter is right before it
    m_pending.valid = false;
    m_seg.reset();
    m_chain = false;
    m_roleNext = NoRole;
    if (credential) {
        // A header's name is a bare word right before its colon: with
        // whitespace between them it is a key of JSON or some other text,
        // whose value may follow on the next line.
        const bool header = rightBefore && !key.quoted && u.ch == ':' && u.pct == 0
                            && !u.escaped && (key.text.cookieOrAuthorization() || key.lineStart);
        m_expect = Expect();
        m_expect.active = true;
        m_expect.header = header;
        m_expect.pct = u.pct;
        return;
    }
    if (key.valid && (key.text.is("name") || key.text.is("key") || key.text.is("header")))
        m_roleNext = NameRole;
    else if (key.valid && key.text.is("value"))
        m_roleNext = ValueRole;
}

template <typename Text>
void Masker<Text>::urlStep(const Unit &u)
{
    const ushort c = u.ch;
    if (m_urlPhase == 0 && c != ':')
        return;
    switch (m_urlPhase) {
    case 0:
        break;
    case 1:  // after "scheme:"
        m_urlPhase = c == '/' && u.pct == m_urlPct ? 2 : 0;
        return;
    case 2:
        m_urlPhase = c == '/' && u.pct == m_urlPct ? 3 : 0;
        m_urlColon = -1;
        return;
    case 3:  // in user:password@host
        if (c == '@') {
            if (m_urlColon >= 0)
                addSpan({m_urlColon, u.from, false});
            m_urlPhase = 0;
            return;
        }
        if (c == ':' && m_urlColon < 0) {
            m_urlColon = u.to;
            return;
        }
        if (c == '/' || c == '?' || c == '#' || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>'
            || isGap(c) || u.bs > 0) {
            m_urlPhase = 0;
            break;
        }
        return;
    }
    if (c == ':') {
        m_urlPhase = 1;
        m_urlPct = u.pct;
    }
}

template <typename Text>
void Masker<Text>::handle(const Unit &u)
{
    const ushort c = u.ch;
    const ushort folded = foldedKeyChar(c);
    const bool quote = c == '"' && !u.fromU;
    const bool single = c == '\'' && !u.fromU;
    const bool gap = isGap(c);
    const bool lineEnd = c == '\n' || c == '\r';
    const bool rawLineEnd = lineEnd && !u.escaped && u.pct == 0;

    // A header's line end waits for the next unit: a space or tab there
    // folds the next line into it.
    if (m_line.active && m_line.endAt >= 0) {
        if (c == '\n' && m_line.sawCr) {
            m_line.sawCr = false;
        } else if (c == ' ' || c == '\t') {
            m_line.endAt = -1;
        } else {
            endLine(m_line.endAt);
        }
    }

    if (m_expect.active && m_expect.header && m_expect.lineEndAt >= 0) {
        if (c == '\n' && m_expect.sawCr)
            m_expect.sawCr = false;
        else if (c == ' ' || c == '\t')
            m_expect.lineEndAt = -1;
        else
            m_expect = Expect();  // an empty header: the next line is another
    }

    // The end of a bare value: whitespace, a quote, a separator of its own
    // encoding level or below, a closing bracket. "Bearer x": the word after
    // a scheme's name is part of it.
    if (m_bare.active) {
        if (m_bare.inGap && c == ' ') {
            // still between the scheme and its credential
        } else {
            m_bare.inGap = false;
            const bool ends = gap || quote || single
                              || ((c == ',' || c == ';' || c == '&' || c == '}' || c == ']') && u.pct <= m_bare.pct);
            if (ends) {
                static const char *const kSchemes[] = {"bearer", "basic",  "digest", "token", "negotiate",
                                                       "oauth",  "ntlm",   "hoba",   "mutual"};
                bool scheme = false;
                if (c == ' ' && !m_bare.extended) {
                    for (const char *s : kSchemes) {
                        const int len = int(qstrlen(s));
                        if (len != m_bare.wordLen)
                            continue;
                        int k = 0;
                        while (k < len && m_bare.word[k] == uchar(s[k]))
                            ++k;
                        scheme = scheme || k == len;
                    }
                }
                if (scheme) {
                    m_bare.extended = true;
                    m_bare.inGap = true;
                } else {
                    endBare(u.from);
                }
            } else if (m_bare.wordLen < 16) {
                m_bare.word[m_bare.wordLen++] = folded ? folded : c;
            }
        }
    }
    if (m_single.active && single && quoteLevel(u.bs) == m_single.e && u.pct == m_single.pct) {
        m_single.active = false;
        closeRegionIfDone(u.from);
        m_chain = true;
        m_pending.valid = false;
        m_seg.reset();
        urlStep(u);
        return;
    }

    urlStep(u);

    if (c != '%' && folded == 0) {
        m_seg.breakEscape();
        m_frames.back().text.breakEscape();
    }
    if (gap) {
        segToPending();
        m_seg.reset();
        if (lineEnd) {
            if (rawLineEnd) {
                // No string of a log line or header spans lines: an
                // unbalanced quote must not swallow the lines after it.
                if (top() > 0)
                    popTo(1, u.from, false);
                if (m_single.active) {
                    m_single.active = false;
                    closeRegionIfDone(u.from);
                }
                if (m_toLineEnd) {
                    m_toLineEnd = false;
                    closeRegionIfDone(u.from);
                }
            }
            if (m_line.active && m_line.endAt < 0) {
                m_line.endAt = u.from;
                m_line.sawCr = c == '\r';
            }
            m_lineStart = true;
            if (m_expect.active && m_expect.header && m_expect.lineEndAt < 0) {
                m_expect.lineEndAt = u.from;
                m_expect.sawCr = c == '\r';
            }
        }
        return;
    }

    const bool atLineStart = m_lineStart;
    m_lineStart = false;
    const ushort prev = m_prev;
    m_prev = c;
    if (c != ':' && c != '=')
        m_openedAfterKey = -1;
    if (quote && m_line.active && m_line.endAt < 0 && (m_line.inQuote || prev == '=')) {
        // Still a quote for the key read before it.
        segToPending();
        m_seg.reset();
        const int e = quoteLevel(u.bs);
        if (m_line.inQuote) {
            if (e == m_line.qe && u.pct == m_line.qp)
                m_line.inQuote = false;
            return;
        }
        if (prev == '=') {
            m_line.inQuote = true;
            m_line.qe = e;
            m_line.qp = u.pct;
            return;
        }
    }
    if (m_expect.active) {
        startValue(u);
        if (quote)
            return;  // opened as the value's string
    }
    const Role roleNext = m_roleNext;
    m_roleNext = NoRole;

    if (quote) {
        const int e = std::min(kLevels - 1, quoteLevel(u.bs));
        const int p = std::min(kLevels - 1, u.pct);
        int open = m_where[e][p];
        // Strings nest deeper inside: a quote closes an open string of its
        // level only when every string opened since is quoted deeper;
        // otherwise the text before left that one open and this opens anew.
        for (int k = open > 0 ? top() : 0; k > open; --k) {
            const Frame &f = m_frames[std::size_t(k)];
            if (f.e <= e && f.p <= p) {
                open = -1;
                break;
            }
        }
        if (open > 0) {
            popTo(open, u.from, true);
        } else {
            segToPending();
            m_listName = false;
            const bool afterKey = !m_seg.empty();
            if (pushFrame(u, e, p)) {
                m_frames.back().role = roleNext;
                if (afterKey)
                    m_openedAfterKey = top();
            }
        }
        m_seg.reset();
        return;
    }
    if (single) {
        segToPending();
        m_seg.reset();
        return;
    }

    if (c == ':' || c == '=') {
        m_listName = false;
        separator(u);
        return;
    }

    const bool listName = m_listName;
    m_listName = false;
    if (c == ',' && listName) {
        m_expect = Expect();
        m_expect.active = true;
        m_expect.quotedOnly = true;
    }
    m_pending.valid = false;
    m_chain = false;

    // Brackets belong to a key ("user[password]") as much as they end one.
    if (c == '{' || c == '[') {
        m_brackets.push_back(char(c));
        return;
    }
    if (c == '}' || c == ']') {
        Frame &f = m_frames.back();
        if (depth() > 0)
            m_brackets.pop_back();
        if (f.nestedMaskDepth >= 0 && depth() <= f.nestedMaskDepth) {
            f.nestedMaskDepth = -1;
            --m_nestedMasks;
            closeRegionIfDone(u.to);
            m_chain = true;
        }
        if (m_namedCredential.frame == top() && depth() < m_namedCredential.depth)
            m_namedCredential = Place();
        if (m_lastValue.frame == top() && depth() < m_lastValue.depth)
            m_lastValue = ValueSpan();
        return;
    }
    if (c == ',' || c == ';' || c == '&' || c == '?' || c == '/' || c == '@' || c == '<' || c == '>' || c == '('
        || c == ')') {
        m_seg.reset();
        return;
    }
    if (c != '%' && folded == 0)
        return;
    if (m_seg.empty())
        m_segLineStart = atLineStart;
    m_seg.addRaw(c, folded, u.fromU);
    m_frames.back().text.addRaw(c, folded, u.fromU);
}

template <typename Text>
void Masker<Text>::addSpan(const Span &s)
{
    auto at = m_spans.end();
    while (at != m_spans.begin() && (at - 1)->from > s.from)
        --at;
    m_spans.insert(at, s);
}

template <typename Text>
int Masker<Text>::holdFrom() const
{
    // Nothing past the start of a mask still open either: a span found
    // inside it must not be written before it.
    int hold = anyActive() ? m_regionFrom : std::numeric_limits<int>::max();
    if (m_urlPhase == 3 && m_urlColon >= 0)
        hold = m_urlColon;
    if (m_lastValue.frame >= 0)
        hold = std::min(hold, m_lastValue.from);
    return hold;
}

// Writes out the spans that end before `before` (touching ones are merged).
template <typename Text>
void Masker<Text>::flush(int before)
{
    static const Text mask = masked<Text>(false);
    static const Text quoted = masked<Text>(true);
    std::size_t k = 0;
    while (k < m_spans.size()) {
        if (m_spans[k].from >= before)
            break;
        std::size_t g = k;
        int to = m_spans[k].to;
        for (++g; g < m_spans.size() && m_spans[g].from <= to; ++g)
            to = std::max(to, m_spans[g].to);
        if (to >= before)
            break;
        if (!m_masked) {
            m_out.reserve(m_t.size());
            m_masked = true;
        }
        const int from = std::max(m_written, m_spans[k].from);
        if (to >= from) {
            m_out.append(m_t.constData() + m_written, from - m_written);
            m_out.append(m_spans[k].quote ? quoted : mask);
            m_written = to;
        }
        k = g;
    }
    m_spans.erase(m_spans.begin(), m_spans.begin() + std::ptrdiff_t(k));
}

template <typename Text>
Text Masker<Text>::run()
{
    const int n = m_t.size();
    for (int i = 0; i < n;) {
        const Unit u = m_lex.at(i);
        handle(u);
        i = u.to;
        if (m_spans.size() >= m_flushAt) {
            flush(std::min(i, holdFrom()));
            // Spans held back are looked at again only once as many more
            // have come: linear however long they are held.
            m_flushAt = std::max<std::size_t>(64, 2 * m_spans.size());
        }
    }
    // What is still open at the end was cut short: masked to the end.
    if (m_line.active && m_line.endAt >= 0)
        endLine(m_line.endAt);
    if (anyActive())
        addSpan({m_regionFrom, n, m_regionQuote});
    flush(std::numeric_limits<int>::max());
    if (!m_masked)
        return m_t;
    m_out.append(m_t.constData() + m_written, m_t.size() - m_written);
    return m_out;
}

// The normalised name of a key: escapes and percent-encoding undone, case
// folded, letters and digits only.
KeyText keyText(const QString &key)
{
    KeyText k;
    Lexer<QString> lex(key);
    for (int i = 0; i < key.size();) {
        const Unit u = lex.at(i);
        k.addRaw(u.ch, foldedKeyChar(u.ch), u.fromU);
        i = u.to;
    }
    return k;
}

bool namesCredential(const QJsonValue &v) { return v.isString() && isSecretKey(v.toString()); }

QJsonValue maskedMember(const QJsonValue &v)
{
    if (v.isNull() || (v.isString() && v.toString().isEmpty()))
        return v;  // absent or empty credentials stay recognisable in the log
    return QString::fromLatin1(secretMask());
}

}  // namespace


bool isSecretKey(const QString &key) { return keyText(key).secret(); }

QJsonValue maskSecrets(const QJsonValue &value)
{
    if (value.isObject()) {
        // Built anew by walking the members: Qt's lookup by key misses keys
        // that hold a NUL character, so no member is looked up by its key.
        const QJsonObject in = value.toObject();
        // {"name": "Cookie", "value": ...}: a header list's member.
        bool namedCredential = false;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            const KeyText k = keyText(it.key());
            if ((k.is("name") || k.is("key") || k.is("header")) && namesCredential(it.value()))
                namedCredential = true;
        }
        QJsonObject out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            // A key can itself carry a secret ("{\"token\":\"x\"}" as a key).
            const QString key = maskSecretsInText(it.key());
            const KeyText k = keyText(it.key());
            if (k.secret() || (namedCredential && k.is("value")))
                out.insert(key, maskedMember(it.value()));
            else
                out.insert(key, maskSecrets(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        for (int i = 0; i < a.size(); ++i) {
            // ["Authorization", "Bearer x"]: a header list's pair.
            if (i > 0 && namesCredential(a.at(i - 1)) && a.at(i).isString())
                a[i] = maskedMember(a.at(i));
            else
                a[i] = maskSecrets(a.at(i));
        }
        return a;
    }
    if (value.isString()) {
        // A string that itself holds JSON (a nested parameter) is masked too.
        const QString s = value.toString();
        const QString t = s.trimmed();
        const bool json = (t.startsWith('{') && t.endsWith('}')) || (t.startsWith('[') && t.endsWith(']'));
        const QByteArray inner8 = json ? t.toUtf8() : QByteArray();
        // Repeated container keys are not given to Qt's reader here either.
        if (json && !zor::json::repeatsContainerKey(inner8)) {
            QJsonParseError err;
            const QJsonDocument d = QJsonDocument::fromJson(inner8, &err);
            if (err.error == QJsonParseError::NoError) {
                const QJsonValue inner = d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
                const QJsonValue masked = maskSecrets(inner);
                if (masked != inner) {
                    const QJsonDocument md = masked.isObject() ? QJsonDocument(masked.toObject())
                                                               : QJsonDocument(masked.toArray());
                    return QString::fromUtf8(md.toJson(QJsonDocument::Compact));
                }
            }
        }
        return maskSecretsInText(s);
    }
    return value;
}

QByteArray maskSecretsInJson(const QByteArray &jsonText)
{
    // Read once as text: no reader that could be made to take more than
    // linear time, and the same rules as every other log line. Masked
    // numbers and objects are written as strings so JSON stays JSON.
    int i = 0;
    while (i < jsonText.size() && isGap(uchar(jsonText.at(i))))
        ++i;
    const bool json = i < jsonText.size() && (jsonText.at(i) == '{' || jsonText.at(i) == '[');
    return Masker<QByteArray>(jsonText, json).run();
}

QString maskSecretsInText(const QString &text) { return Masker<QString>(text, false).run(); }

QString maskValue(const QString &text, const QString &secret)
{
    if (secret.isEmpty())
        return text;
    QString out = text;
    return out.replace(secret, QLatin1String(secretMask()));
}

}  // namespace zor::log
