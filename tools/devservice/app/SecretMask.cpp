#include "SecretMask.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zor::dev {

static const char kMask[] = "******";

bool isSecretName(const QString &name)
{
    const QString n = name.toLower();
    return n.contains("token") || n.contains("pwd") || n.contains("password") || n.contains("secret")
           || n.contains("appkey") || n == "cookie" || n == "set-cookie" || n == "authorization";
}

QJsonValue maskSecrets(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), isSecretName(it.key()) ? QJsonValue(kMask) : maskSecrets(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(maskSecrets(v));
        return out;
    }
    return value;
}

QByteArray maskHeaderValue(const QByteArray &name, const QByteArray &value)
{
    return isSecretName(QString::fromLatin1(name)) ? QByteArray(kMask) : value;
}

}  // namespace zor::dev
