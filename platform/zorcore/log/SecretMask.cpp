#include "SecretMask.h"

#include "JsonGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zor::log {

namespace {

bool isKeyChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
           || u == '.';
}

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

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

int skipSpaces(const QString &t, int i)
{
    while (i < t.size() && t.at(i).isSpace() && t.at(i) != QLatin1Char('\n'))
        ++i;
    return i;
}

// Appends the mask for the value starting at v and returns where the value
// ends: a quoted string, an object or array up to its matching bracket, or a
// bare word (with the credential of an "Authorization: Bearer x" line). v
// itself when there is no value.
int maskedValueEnd(const QString &text, int v, QString *out, const QString &mask)
{
    const int n = text.size();
    int b = v;
    while (b < n && text.at(b) == QLatin1Char('\\'))
        ++b;
    if (b < n && isQuote(text.at(b))) {
        const int end = quotedEnd(text, b, b > v);
        const QStringRef opening = text.midRef(v, b - v + 1);
        *out += opening + mask;
        if (end - 1 > b && text.at(end - 1) == text.at(b))
            *out += opening;
        return end;
    }
    if (v < n && (text.at(v) == QLatin1Char('{') || text.at(v) == QLatin1Char('['))) {
        *out += mask;
        return nestedEnd(text, v);
    }
    int end = bareEnd(text, v);
    if (end == v)
        return v;  // empty value: nothing to hide
    static const QRegularExpression scheme(QStringLiteral("^(bearer|basic|digest)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (end < n && text.at(end) == QLatin1Char(' ') && scheme.match(text.midRef(v, end - v)).hasMatch())
        end = bareEnd(text, skipSpaces(text, end));
    *out += mask;
    return end;
}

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
        QJsonObject o = value.toObject();
        // A key can itself carry a secret ("{\"token\":\"x\"}" as a key).
        const QStringList keys = o.keys();
        for (const QString &k : keys) {
            const QString masked = maskSecretsInText(k);
            if (masked != k)
                o.insert(masked, o.take(k));
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (isSecretKey(it.key())) {
                // Keep absent/empty credentials recognisable in the log.
                const QJsonValue v = it.value();
                if (!(v.isNull() || (v.isString() && v.toString().isEmpty())))
                    it.value() = QString::fromLatin1(secretMask());
            } else {
                it.value() = maskSecrets(it.value());
            }
        }
        return o;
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
        if ((t.startsWith('{') && t.endsWith('}')) || (t.startsWith('[') && t.endsWith(']'))) {
            QJsonParseError err;
            const QJsonDocument d = QJsonDocument::fromJson(t.toUtf8(), &err);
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
    // naming a credential, however it is quoted (", ', \" or not at all), and
    // masks the whole value: a quoted string, an object or array up to its
    // matching bracket, or a bare word. A value cut short is masked to the end.
    const QString mask = QString::fromLatin1(secretMask());
    const int n = text.size();
    QString out;
    out.reserve(n);
    int i = 0;
    while (i < n) {
        if (!isKeyChar(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        int w = i;
        while (w < n && isKeyChar(text.at(w)))
            ++w;
        out += text.midRef(i, w - i);
        const QString key = text.mid(i, w - i);
        i = w;
        int j = w;
        while (j < n && text.at(j) == QLatin1Char('\\'))
            ++j;
        if (j < n && isQuote(text.at(j)))
            ++j;
        else
            j = w;
        j = skipSpaces(text, j);
        if (j >= n || (text.at(j) != QLatin1Char(':') && text.at(j) != QLatin1Char('=')) || !isSecretKey(key))
            continue;
        // A masked value followed by another separator was a key itself
        // ("token":"key":"v"): its value goes too.
        int from = w;
        int end = j;
        while (end < n && (text.at(end) == QLatin1Char(':') || text.at(end) == QLatin1Char('='))) {
            const int v = skipSpaces(text, end + 1);
            out += text.midRef(from, v - from);
            end = maskedValueEnd(text, v, &out, mask);
            from = end;
            if (end == v)
                break;
            end = skipSpaces(text, end);
        }
        i = from;
    }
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
