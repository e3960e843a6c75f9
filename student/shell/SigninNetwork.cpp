#include "SigninNetwork.h"

#include "Context.h"
#include "NetworkHelper.h"

#include <QStringList>
#include <QUrl>

using zor::network::NetworkHelper;

namespace SigninNetwork {

void ensureServiceHosts()
{
    if (!NetworkHelper::serviceHosts().isEmpty())
        return;
    const ContextData &c = *Context::instance()->data();
    QStringList hosts;
    for (const QString &address : {c.host, c.loginRequestUrl, c.classCodeUrl, c.courseInfoUrl}) {
        const QString host = QUrl(address).host();
        if (!host.isEmpty())
            hosts << host;
    }
    if (!hosts.isEmpty())
        NetworkHelper::setServiceHosts(hosts);
}

void setClientHeaders()
{
    NetworkHelper::addRawHeader("Vekara-Client-Type", "win_studentpc");
    NetworkHelper::addRawHeader("Vekara-Product-Line", "vekara");
    NetworkHelper::addRawHeader("Vekara-Source-Port", "win");
    NetworkHelper::addRawHeader("Vekara-Client-Version", "1.6.7.0");
}

void setAccessTokenHeader(const QByteArray &token) { NetworkHelper::addRawHeader("Vekara-Access-Token", token); }

void useAccessToken(const QString &token)
{
    Context::instance()->data()->accessToken = token;
    setAccessTokenHeader(token.toUtf8());
    setClientHeaders();
}

}  // namespace SigninNetwork
