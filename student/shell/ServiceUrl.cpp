#include "ServiceUrl.h"

#include "Context.h"
#include "DeploySettings.h"
#include "Utils.h"

namespace ServiceUrl {

QStringList hosts()
{
    QStringList out;
    const auto add = [&out](const QString &url) {
        const QString host = QUrl(url).host().toLower();
        if (!host.isEmpty() && !out.contains(host))
            out << host;
    };
    add(DeploySettings::configUrl(Utils::userEnv()));
    add(Context::instance()->data()->host);
    return out;
}

bool isServiceHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && hosts().contains(url.host().toLower());
}

}  // namespace ServiceUrl
