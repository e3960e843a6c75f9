// Two replay hosts serving the lesson recording made at build time (or the
// file named by ZOR_REPLAY_MEDIA) with byte ranges, as a media player seeking
// over HTTP needs: GET /replay/host1/<file> and /replay/host2/<file>.

#include "DevService.h"
#include "RouteRegistry.h"

#include <QFile>
#include <QRegularExpression>

using zor::http::Request;
using zor::http::Response;

namespace {

QString mediaPath()
{
    return qEnvironmentVariableIsSet("ZOR_REPLAY_MEDIA") ? qEnvironmentVariable("ZOR_REPLAY_MEDIA")
                                                         : QStringLiteral(ZOR_DEV_REPLAY_MEDIA);
}

// The whole file, or the part a "bytes=a-b" / "bytes=a-" / "bytes=-n" range asks for.
Response serveRange(const QByteArray &data, const QByteArray &range)
{
    const qint64 size = data.size();
    if (range.isEmpty()) {
        Response r;
        r.contentType = "video/webm";
        r.headers.append({"Accept-Ranges", "bytes"});
        r.body = data;
        return r;
    }
    static const QRegularExpression re(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto m = re.match(QString::fromLatin1(range).trimmed());
    qint64 first = -1, last = size - 1;
    if (m.hasMatch()) {
        if (!m.captured(1).isEmpty()) {
            first = m.captured(1).toLongLong();
            if (!m.captured(2).isEmpty())
                last = qMin(size - 1, m.captured(2).toLongLong());
        } else if (!m.captured(2).isEmpty()) {
            first = qMax<qint64>(0, size - m.captured(2).toLongLong());
        }
    }
    if (first < 0 || first >= size || last < first) {
        Response r = Response::text("range not satisfiable", "text/plain", 416);
        r.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return r;
    }
    Response r;
    r.status = 206;
    r.contentType = "video/webm";
    r.headers.append({"Accept-Ranges", "bytes"});
    r.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + "-" + QByteArray::number(last) + "/" +
                                           QByteArray::number(size)});
    r.body = data.mid(int(first), int(last - first + 1));
    return r;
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
            return serveRange(data, req.header("Range"));
        });
    }
}
