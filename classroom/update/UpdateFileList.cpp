#include "UpdateFileList.h"

#include "DownloadGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace {

bool hasControl(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool isLowerHex(const QByteArray &s, int length)
{
    if (s.size() != length)
        return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

QStringList pathParts(const QString &path)
{
    QString inner = path;
    if (inner.startsWith(QLatin1Char('/')))
        inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char('/')))
        inner.chop(1);
    return inner.isEmpty() ? QStringList() : inner.split(QLatin1Char('/'));
}

}  // namespace

QString UpdateEntry::relative() const
{
    QStringList parts = pathParts(path);
    parts << name;
    return parts.join(QLatin1Char('/'));
}

namespace UpdateFileList {

QString refusedPath(const QString &path)
{
    if (path.contains(QLatin1Char('\\')))
        return QStringLiteral("a backslash in the path");
    if (hasControl(path))
        return QStringLiteral("a control character in the path");
    for (const QString &part : pathParts(path)) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("an empty, \".\" or \"..\" part in the path");
    }
    return QString();
}

QString refusedName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("an empty, \".\" or \"..\" name");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("a separator in the name");
    if (hasControl(name))
        return QStringLiteral("a control character in the name");
    return QString();
}

QString percentEncoded(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArray(), QByteArray()));
}

bool parse(const QByteArray &json, QList<UpdateEntry> *out, QString *why)
{
    out->clear();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray())
        return true;
    const QJsonArray array = doc.array();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject o = array.at(i).toObject();
        UpdateEntry e;
        e.path = o.value(QLatin1String("path")).toString();
        const QByteArray hexName = o.value(QLatin1String("name")).toString().toLatin1();
        e.name = QString::fromUtf8(QByteArray::fromHex(hexName));
        e.size = o.value(QLatin1String("size")).toVariant().toLongLong();
        e.md5 = o.value(QLatin1String("md5")).toString().toLatin1();
        e.sha256 = o.value(QLatin1String("sha256")).toString().toLatin1();
        QString reason = refusedPath(e.path);
        if (reason.isEmpty() && QByteArray::fromHex(hexName).toHex() != hexName.toLower())
            reason = QStringLiteral("a name that is not hexadecimal");
        if (reason.isEmpty())
            reason = refusedName(e.name);
        if (reason.isEmpty() && (!isLowerHex(e.md5, 32) || !isLowerHex(e.sha256, 64)))
            reason = QStringLiteral("no md5 or sha256 digest");
        if (reason.isEmpty() && e.size > DownloadLimits::kPackageMaxBytes)
            reason = QStringLiteral("a size above the package maximum");
        if (!reason.isEmpty()) {
            *why = QStringLiteral("element %1: %2").arg(i).arg(reason);
            out->clear();
            return false;
        }
        out->append(e);
    }
    return true;
}

}  // namespace UpdateFileList
