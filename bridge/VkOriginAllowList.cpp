#include "VkOriginAllowList.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString VkOriginAllowList::originOf(const QUrl &url)
{
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    int port = -1;
    if (scheme == QLatin1String("http"))
        port = url.port(80);
    else if (scheme == QLatin1String("https"))
        port = url.port(443);
    else
        return QString();
    // Written as a browser writes location.origin, so that the page script
    // can compare the same texts: ASCII (punycode) names, IPv6 in brackets.
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return QString();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port);
}

void VkOriginAllowList::addOrigin(const QString &originOrUrl)
{
    const QString origin = originOf(QUrl(originOrUrl.trimmed(), QUrl::StrictMode));
    if (origin.isEmpty()) {
        if (!originOrUrl.trimmed().isEmpty())
            qWarning() << "[VkOriginAllowList] ignoring" << originOrUrl << "(no web origin)";
        return;
    }
    m_origins.insert(origin);
}

void VkOriginAllowList::addOrigins(const QStringList &origins)
{
    for (const QString &o : origins)
        addOrigin(o);
}

void VkOriginAllowList::addLocalFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // Compare real paths so that ".." or a link cannot step outside.
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (!m_folders.contains(path))
        m_folders.append(path);
}

bool VkOriginAllowList::allows(const QUrl &pageUrl) const
{
    if (pageUrl.isLocalFile()) {
        if (!pageUrl.host().isEmpty())
            return false;  // file://server/share is another machine's file
        const QFileInfo info(pageUrl.toLocalFile());
        const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
        for (const QString &folder : m_folders) {
            if (path.startsWith(folder + QLatin1Char('/')))
                return true;
        }
        return false;
    }
    const QString origin = originOf(pageUrl);
    return !origin.isEmpty() && m_origins.contains(origin);
}

QStringList VkOriginAllowList::origins() const
{
    QStringList list = m_origins.values();
    list.sort();
    return list;
}
