#pragma once
// Masking of credentials in what the development service logs.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace zor::dev {

bool isSecretName(const QString &name);
// Every member whose name is a secret's is replaced by a mask, at any depth.
QJsonValue maskSecrets(const QJsonValue &value);
QByteArray maskHeaderValue(const QByteArray &name, const QByteArray &value);

}  // namespace zor::dev
