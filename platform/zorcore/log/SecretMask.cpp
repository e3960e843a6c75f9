#include "SecretMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zor::log {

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
    // "key" : "value"  |  "key" : value  |  key=value (cookies, query strings)
    static const QRegularExpression quoted(
        QStringLiteral("(\"([A-Za-z0-9_\\-]+)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    static const QRegularExpression pair(QStringLiteral("(^|[\\s;&?,])([A-Za-z0-9_\\-]+)=([^;&\\s,]*)"));
    QString out;
    out.reserve(text.size());
    int last = 0;
    auto it = quoted.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.midRef(last, m.capturedStart() - last);
        if (isSecretKey(m.captured(2))) {
            const QString v = m.captured(3);
            out += m.captured(1);
            out += v.startsWith('"') ? QStringLiteral("\"%1\"").arg(QLatin1String(secretMask()))
                                     : QString::fromLatin1(secretMask());
        } else {
            out += m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += text.midRef(last);

    QString result;
    result.reserve(out.size());
    last = 0;
    auto it2 = pair.globalMatch(out);
    while (it2.hasNext()) {
        const auto m = it2.next();
        result += out.midRef(last, m.capturedStart() - last);
        if (isSecretKey(m.captured(2)) && !m.captured(3).isEmpty())
            result += m.captured(1) + m.captured(2) + '=' + QLatin1String(secretMask());
        else
            result += m.captured(0);
        last = m.capturedEnd();
    }
    result += out.midRef(last);
    return result;
}

QString maskValue(const QString &text, const QString &secret)
{
    if (secret.isEmpty())
        return text;
    QString out = text;
    return out.replace(secret, QLatin1String(secretMask()));
}

}  // namespace zor::log
