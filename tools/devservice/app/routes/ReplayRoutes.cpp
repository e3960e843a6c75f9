// Two replay hosts serving the lesson recording made at build time (or the
// file named by ZOR_REPLAY_MEDIA) with byte ranges, as a media player seeking
// over HTTP needs: GET /replay/host1/<file> and /replay/host2/<file>.

#include "DevService.h"
#include "RouteRegistry.h"

#include <QFile>

using zor::http::Request;
using zor::http::Response;

namespace {

QString mediaPath()
{
    return qEnvironmentVariableIsSet("ZOR_REPLAY_MEDIA") ? qEnvironmentVariable("ZOR_REPLAY_MEDIA")
                                                         : QStringLiteral(ZOR_DEV_REPLAY_MEDIA);
}

}  // namespace

ZOR_DEV_ROUTES(replayRoutes)
{
    for (const char *host : {"/replay/host1/", "/replay/host2/"}) {
        service.routePrefix("GET", QString::fromLatin1(host), [](const Request &req) {
            static QByteArray data;
            static QString loaded;
            const QString path = mediaPath();
            if (loaded != path) {
                QFile f(path);
                data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                loaded = path;
            }
            if (data.isEmpty())
                return Response::text("no recording", "text/plain", 404);
            return Response::bytes(data, "video/webm", req.header("Range"));
        });
    }
}
