#include "SecretMask.h"

#include "JsonGuard.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

namespace zor::log {

namespace {

bool isKeyChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
           || u == '.';
}

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The character a \uXXXX escape at i stands for (any number of backslashes:
// JSON held in a string doubles them), with its length; a null character
// when there is no such escape at i.
QChar unicodeEscapeAt(const QString &t, int i, int *len)
{
    int u = i;
    while (u < t.size() && t.at(u) == QLatin1Char('\\'))
        ++u;
    if (u == i || u + 5 > t.size() || t.at(u) != QLatin1Char('u'))
        return QChar();
    int code = 0;
    for (int k = u + 1; k < u + 5; ++k) {
        const int h = hexValue(t.at(k));
        if (h < 0)
            return QChar();
        code = code * 16 + h;
    }
    *len = u + 5 - i;
    return QChar(ushort(code));
}

// A character of a key at i, written plainly or as a \u escape: the
// character and its length, or a null character.
QChar keyCharAt(const QString &t, int i, int *len)
{
    if (isKeyChar(t.at(i))) {
        *len = 1;
        return t.at(i);
    }
    const QChar c = unicodeEscapeAt(t, i, len);
    return isKeyChar(c) ? c : QChar();
}

// Length of the whitespace at i that JSON allows between a key, its colon and
// its value: spaces, tabs and line ends, plain or escaped (\n, \r, \t,
// \u000a, with as many backslashes as the nesting gave them); 0 when none.
int gapAt(const QString &t, int i)
{
    const QChar c = t.at(i);
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return 1;
    if (c != QLatin1Char('\\'))
        return 0;
    int u = i;
    while (u < t.size() && t.at(u) == QLatin1Char('\\'))
        ++u;
    if (u < t.size() && (t.at(u) == QLatin1Char('n') || t.at(u) == QLatin1Char('r') || t.at(u) == QLatin1Char('t')))
        return u + 1 - i;
    int len = 0;
    const QChar e = unicodeEscapeAt(t, i, &len);
    if (e == QLatin1Char(' ') || e == QLatin1Char('\t') || e == QLatin1Char('\n') || e == QLatin1Char('\r'))
        return len;
    return 0;
}

int skipGap(const QString &t, int i)
{
    for (int g = 0; i < t.size() && (g = gapAt(t, i)) > 0;)
        i += g;
    return i;
}

// End (exclusive) of a quoted value whose opening quote is at open. A quote
// that was itself escaped (\" inside a JSON string) closes at the next
// escaped quote; a plain one at the next unescaped quote. A line end closes
// it too (no quoted value of a log line, header or JSON text spans lines; an
// unbalanced quote must not swallow the keys of the lines after it), and so
// does the end of the text.
int quotedEnd(const QString &t, int open, bool escapedOpen)
{
    const QChar q = t.at(open);
    for (int i = open + 1; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('\n'))
            return i;
        if (t.at(i) == QLatin1Char('\\') && !escapedOpen) {
            ++i;
            continue;
        }
        if (t.at(i) == q && (!escapedOpen || t.at(i - 1) == QLatin1Char('\\')))
            return i + 1;
    }
    return t.size();
}

// End of an object or array value starting at open: the matching bracket,
// brackets inside quoted strings not counted; the end of the text when it is
// cut short.
int nestedEnd(const QString &t, int open)
{
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isQuote(c)) {
            i = quotedEnd(t, i, false) - 1;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0)
                return i + 1;
        }
    }
    return t.size();
}

// End of an unquoted value: a separator, a space, a quote or a closing
// bracket ends it; an opening bracket does not.
int bareEnd(const QString &t, int start)
{
    int i = start;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (c.isSpace() || isQuote(c) || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('&')
            || c == QLatin1Char('}') || c == QLatin1Char(']'))
            break;
        ++i;
    }
    return i;
}

// bareEnd, answered from its last answer when start lies in the run that
// answer covered: the words of one long masked value each ask for it.
class BareEnds {
public:
    explicit BareEnds(const QString &t) : t_(t) {}
    int operator()(int start)
    {
        if (start < from_ || start > to_) {
            from_ = start;
            to_ = bareEnd(t_, start);
        }
        return to_;
    }

private:
    const QString &t_;
    int from_ = -1;
    int to_ = -1;
};

int skipSpaces(const QString &t, int i)
{
    while (i < t.size() && t.at(i).isSpace() && t.at(i) != QLatin1Char('\n'))
        ++i;
    return i;
}

// The separator between a key and its value at i: ':' or '=', or '=' or ':'
// percent-encoded once or more (a query string inside a query value: "%3D",
// "%253D"). Returns its length (0 for none) and how often it was encoded.
int separatorAt(const QString &t, int i, int *encoded)
{
    *encoded = 0;
    if (i >= t.size())
        return 0;
    if (t.at(i) == QLatin1Char(':') || t.at(i) == QLatin1Char('='))
        return 1;
    if (t.at(i) != QLatin1Char('%'))
        return 0;
    int k = i + 1;
    int level = 1;
    while (t.midRef(k, 2) == QLatin1String("25")) {
        k += 2;
        ++level;
    }
    if (k + 2 > t.size() || t.at(k) != QLatin1Char('3'))
        return 0;
    const QChar h = t.at(k + 1).toUpper();
    if (h != QLatin1Char('D') && h != QLatin1Char('A'))
        return 0;
    *encoded = level;
    return k + 2 - i;
}

// End of a value after a separator encoded `level` times: the same encoding
// of '&' ("%26", "%2526") ends it, as do the plain ends of a bare value. The
// next such '&' is remembered per level: the keys of one long value each ask.
class EncodedValueEnds {
public:
    explicit EncodedValueEnds(const QString &t) : t_(t) {}
    int operator()(int start, int level, BareEnds &bareEnds)
    {
        Found &f = found_[level];
        if (start < f.from || (f.at >= 0 && start > f.at)) {
            QString amp = QStringLiteral("%");
            for (int k = 1; k < level; ++k)
                amp += QLatin1String("25");
            amp += QLatin1String("26");
            f = {start, t_.indexOf(amp, start, Qt::CaseInsensitive)};
        }
        const int plainEnd = bareEnds(start);
        return f.at >= 0 && f.at < plainEnd ? f.at : plainEnd;
    }

private:
    struct Found {
        int from = std::numeric_limits<int>::max();  // nothing looked for yet
        int at = -1;                                  // -1: none up to the end of the text
    };
    const QString &t_;
    QHash<int, Found> found_;
};

// End of a Cookie or Set-Cookie header's value at v: the line end (plain or
// escaped, the header then being held in a string), or a quote closing that
// string. Every pair in it is a credential; a quoted cookie value (a="x",
// a=\"x\" in a string) is taken whole.
int cookieHeaderEnd(const QString &t, int v)
{
    int i = v;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        if (isQuote(c) || c == QLatin1Char('\\')) {
            int q = i;
            while (q < t.size() && t.at(q) == QLatin1Char('\\'))
                ++q;
            if (i == v || t.at(i - 1) != QLatin1Char('=') || q >= t.size() || !isQuote(t.at(q)))
                break;
            i = quotedEnd(t, q, q > i);
            continue;
        }
        ++i;
    }
    return i;
}

// Part of the text the mask stands in for: [from, to), empty for an empty
// quoted value (still shown masked).
struct Span {
    int from;
    int to;
};

// The value starting at v: returns where it ends (v itself when there is no
// value) and sets the span to mask in it: the inside of a quoted string, an
// object or array up to its matching bracket (nested says so), or a bare word
// (with the credential of an "Authorization: Bearer x" line).
int valueSpan(const QString &text, int v, BareEnds &bareEnds, Span *span, bool *nested)
{
    const int n = text.size();
    *nested = false;
    int b = v;
    while (b < n && text.at(b) == QLatin1Char('\\'))
        ++b;
    if (b < n && isQuote(text.at(b))) {
        const bool escapedOpen = b > v;
        const int end = quotedEnd(text, b, escapedOpen);
        int to = end;
        if (end - 1 > b && text.at(end - 1) == text.at(b)) {  // closed: its quote stays
            to = end - 1;
            while (escapedOpen && to > b + 1 && text.at(to - 1) == QLatin1Char('\\'))
                --to;
        }
        *span = {b + 1, to};
        return end;
    }
    if (v < n && (text.at(v) == QLatin1Char('{') || text.at(v) == QLatin1Char('['))) {
        *nested = true;
        *span = {v, nestedEnd(text, v)};
        return span->to;
    }
    int end = bareEnds(v);
    if (end == v)
        return v;  // empty value: nothing to hide
    static const QRegularExpression scheme(QStringLiteral("^(bearer|basic|digest)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (end < n && text.at(end) == QLatin1Char(' ') && scheme.match(text.midRef(v, end - v)).hasMatch())
        end = bareEnds(skipSpaces(text, end));
    *span = {v, end};
    return end;
}

bool isSeparator(QChar c) { return c == QLatin1Char(':') || c == QLatin1Char('='); }

}  // namespace


bool isSecretKey(const QString &key)
{
    static const char *const kParts[] = {
        "token", "pwd", "passwd", "password", "secret", "appkey", "app_key", "apikey",
        "api_key", "cookie", "authorization", "credential", "signature",
    };
    const QString k = key.toLower();
    for (const char *p : kParts) {
        if (k.contains(QLatin1String(p)))
            return true;
    }
    return false;
}

QJsonValue maskSecrets(const QJsonValue &value)
{
    if (value.isObject()) {
        // Built anew by walking the members: Qt's lookup by key misses keys
        // that hold a NUL character, so no member is looked up by its key.
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            // A key can itself carry a secret ("{\"token\":\"x\"}" as a key).
            const QString key = maskSecretsInText(it.key());
            const QJsonValue v = it.value();
            if (!isSecretKey(it.key()))
                out.insert(key, maskSecrets(v));
            else if (v.isNull() || (v.isString() && v.toString().isEmpty()))
                out.insert(key, v);  // absent or empty credentials stay recognisable in the log
            else
                out.insert(key, QString::fromLatin1(secretMask()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        for (int i = 0; i < a.size(); ++i)
            a[i] = maskSecrets(a.at(i));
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
    if (zor::json::repeatsContainerKey(jsonText))  // not given to Qt's reader
        return maskSecretsInText(QString::fromUtf8(jsonText)).toUtf8();
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(jsonText, &err);
    if (err.error != QJsonParseError::NoError || d.isNull())
        return maskSecretsInText(QString::fromUtf8(jsonText)).toUtf8();
    if (d.isObject())
        return QJsonDocument(maskSecrets(d.object()).toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(maskSecrets(d.array()).toArray()).toJson(QJsonDocument::Compact);
}

QString maskSecretsInText(const QString &text)
{
    // Looks for <key><closing quote?> : or = <value> where the key is a word
    // naming a credential, however it is quoted (", ', \" or not at all) or
    // escaped (\u0074), whatever whitespace JSON allows around the separator,
    // and masks the whole value: a quoted string, an object or array up to its
    // matching bracket, or a bare word. A value cut short is masked to the end.
    const int n = text.size();
    std::vector<Span> spans;
    BareEnds bareEnds(text);
    EncodedValueEnds encodedEnds(text);
    int nestedCover = 0;  // end of the last object or array value masked
    int cookieCover = 0;  // end of the last cookie header masked
    int i = 0;
    QString key;
    while (i < n) {
        int len = 0;
        if (keyCharAt(text, i, &len).isNull()) {
            // A run of backslashes that starts no escaped key is passed whole.
            if (text.at(i) == QLatin1Char('\\')) {
                while (i < n && text.at(i) == QLatin1Char('\\'))
                    ++i;
            } else {
                ++i;
            }
            continue;
        }
        key.clear();
        int w = i;
        for (QChar c; w < n && !(c = keyCharAt(text, w, &len)).isNull(); w += len)
            key += c;
        const bool coveredByNested = i < nestedCover;
        // The words of a masked value are looked at too: one of them can be a
        // credential key whose value reaches past it ("token":Cookie: v).
        i = w;
        int j = w;
        while (j < n && text.at(j) == QLatin1Char('\\'))
            ++j;
        const bool quotedKey = j < n && isQuote(text.at(j));
        j = skipGap(text, quotedKey ? j + 1 : w);
        int encoded = 0;
        int sepLen = separatorAt(text, j, &encoded);
        if (sepLen == 0 || !isSecretKey(key))
            continue;
        const bool cookieHeader = !quotedKey && encoded == 0 && text.at(j) == QLatin1Char(':')
                                  && key.contains(QLatin1String("cookie"), Qt::CaseInsensitive);
        // A masked value followed by another separator was a key itself
        // ("token":"key":"v"): its value goes too.
        for (int sep = j; sepLen > 0;) {
            const int v = skipGap(text, sep + sepLen);
            const QChar first = v < n ? text.at(v) : QChar();
            const bool bracket = first == QLatin1Char('{') || first == QLatin1Char('[');
            Span span{};
            bool nested = false;
            int end = v;
            if (coveredByNested && v < nestedCover && bracket)
                break;  // inside an object already masked whole: no need to measure it again
            if (encoded > 0) {
                end = encodedEnds(v, encoded, bareEnds);
                span = {v, end};
            } else if (cookieHeader && !bracket && !isQuote(first) && first != QLatin1Char('\\')) {
                if (v < cookieCover)
                    break;  // within a cookie header already masked to its end
                end = cookieHeaderEnd(text, v);
                span = {v, end};
                cookieCover = end;
            } else {
                end = valueSpan(text, v, bareEnds, &span, &nested);
            }
            if (end == v)
                break;
            spans.push_back(span);
            if (nested)
                nestedCover = std::max(nestedCover, end);
            sep = skipSpaces(text, end);
            encoded = 0;
            sepLen = sep < n && isSeparator(text.at(sep)) ? 1 : 0;
        }
    }
    if (spans.empty())
        return text;

    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.from < b.from; });
    const QString mask = QString::fromLatin1(secretMask());
    QString out;
    out.reserve(n);
    int pos = 0;
    for (std::size_t k = 0; k < spans.size();) {
        const int from = spans[k].from;
        int to = spans[k].to;
        for (++k; k < spans.size() && spans[k].from <= to; ++k)
            to = std::max(to, spans[k].to);
        out += text.midRef(pos, from - pos);
        out += mask;
        pos = to;
    }
    out += text.midRef(pos);
    return out;
}

QString maskValue(const QString &text, const QString &secret)
{
    if (secret.isEmpty())
        return text;
    QString out = text;
    return out.replace(secret, QLatin1String(secretMask()));
}

}  // namespace zor::log
