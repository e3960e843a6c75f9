#pragma once
// The origins whose pages may reach the bridge's plug-ins: exact
// (scheme, host, port) matches for web pages, plus local files that lie
// inside given folders (the program's own pages).

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class VkOriginAllowList
{
public:
    // "scheme://host:port" with the default port filled in and the scheme and
    // host in lower case; empty for addresses that have no web origin.
    static QString originOf(const QUrl &url);

    // Accepts "https://host[:port]" texts or whole addresses; anything that
    // has no web origin is ignored (and logged).
    void addOrigin(const QString &originOrUrl);
    void addOrigins(const QStringList &origins);
    void addLocalFolder(const QString &folder);

    bool allows(const QUrl &pageUrl) const;
    QStringList origins() const;

private:
    QSet<QString> m_origins;
    QStringList m_folders;
};
