// Pictures the lesson script's teacher puts on the board, over HTTPS:
// "/whiteboard/pictures/board.png" a small picture, "slow.png" the same after
// 3 s, "oversized.png" 17 MB, "notapicture.png" an HTML error page served as
// a picture.

#include "DevService.h"
#include "RouteRegistry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using zor::http::Request;
using zor::http::Response;

namespace {

QByteArray boardPicture()
{
    static const QByteArray bytes = [] {
        QImage image(240, 160, QImage::Format_RGB888);
        image.fill(QColor(0xfff4d6));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x2e7d32), 6));
        p.setBrush(QColor(0x81c784));
        p.drawEllipse(QPoint(80, 80), 50, 50);
        p.setBrush(QColor(0x64b5f6));
        p.setPen(QPen(QColor(0x1565c0), 6));
        p.drawRect(140, 40, 80, 80);
        p.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return out;
    }();
    return bytes;
}

}  // namespace

ZOR_DEV_ROUTES(whiteboardPictureRoutes)
{
    service.route("GET", "/whiteboard/pictures/board.png",
                  [](const Request &) { return Response::text(boardPicture(), "image/png"); });
    service.route("GET", "/whiteboard/pictures/slow.png", [](const Request &) {
        Response r = Response::text(boardPicture(), "image/png");
        r.delayMs = 3000;
        return r;
    });
    service.route("GET", "/whiteboard/pictures/oversized.png",
                  [](const Request &) { return Response::text(QByteArray(17 * 1024 * 1024, '\0'), "image/png"); });
    service.route("GET", "/whiteboard/pictures/notapicture.png", [](const Request &) {
        return Response::text("<html><body>Service unavailable</body></html>", "image/png");
    });
}
