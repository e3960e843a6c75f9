#include "LinkPolicy.h"

#include "Context.h"
#include "DeploySettings.h"
#include "NetworkHelper.h"

#include <QDebug>
#include <QDesktopServices>
#include <QStringList>

namespace {

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> f = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return f;
}

QStringList configuredHosts()
{
    QStringList hosts = zor::network::NetworkHelper::serviceHosts();
    const ContextData &c = *Context::instance()->data();
    for (const QString &address : {LinkPolicy::publicSite(), c.host, c.loginUrl}) {
        const QString host = QUrl(address).host().toLower();
        if (!host.isEmpty())
            hosts << host;
    }
    return hosts;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

namespace LinkPolicy {

QString publicSite() { return DeploySettings::defaultAddress(QStringLiteral("PublicSite")); }

bool isAllowedLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return configuredHosts().contains(url.host().toLower());
}

bool openExternal(const QString &link)
{
    const QUrl url(link);
    if (!isAllowedLink(url)) {
        qWarning().noquote() << "[LinkPolicy][openExternal] not opened (not http(s) on a configured host):"
                             << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        return false;
    }
    return opener()(url);
}

bool isServiceOrigin(const QUrl &origin)
{
    const ContextData &c = *Context::instance()->data();
    for (const QString &address : {c.host, c.loginUrl})
        if (!address.isEmpty() && sameOrigin(origin, QUrl(address)))
            return true;
    return false;
}

void setOpener(std::function<bool(const QUrl &)> f) { opener() = std::move(f); }

}  // namespace LinkPolicy
