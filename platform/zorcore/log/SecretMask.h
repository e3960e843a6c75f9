#pragma once
// Masking of credentials before anything reaches a log line or a diagnostic
// file. Every program logs replies and parameters through these helpers.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace zor::log {

// The text that stands in for a secret.
inline const char *secretMask() { return "******"; }

// Whether a JSON key names a credential (token, oltoken, psPwd, appKey,
// passwords, cookies, ...). Case-insensitive.
bool isSecretKey(const QString &key);

// A copy of the value whose credential members are masked at every depth
// (objects inside arrays inside objects, ...).
QJsonValue maskSecrets(const QJsonValue &value);

// JSON text in, masked compact JSON text out. The whole text is parsed and
// masked; cut the result, never the input, for a log line. Text that is not
// JSON goes through maskSecretsInText.
QByteArray maskSecretsInJson(const QByteArray &jsonText);

// Free text (a log line, a cookie string, broken JSON): every value under a
// key naming a credential is masked whole, whatever quoting the key and value
// use ("key":"v", 'key':'v', key=v, key: {..}, "key":[..]), whatever
// whitespace stands around the separator (line ends too, plain or escaped as
// in JSON held in a string), with keys spelt with \u escapes and separators
// percent-encoded (a query inside a query: key%3Dv ends at %26). A Cookie or
// Set-Cookie header is masked to its line end, every pair in it. A value cut
// short is masked to the end of the text.
QString maskSecretsInText(const QString &text);

// Replaces every occurrence of one known secret value (when not empty).
QString maskValue(const QString &text, const QString &secret);

}  // namespace zor::log
