#include "BoundedImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace BoundedImage {

QImage decode(QIODevice *device, QString *why)
{
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        if (why)
            *why = QStringLiteral("not a picture");
        return QImage();
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) {
        if (why)
            *why = QStringLiteral("picture size %1 x %2 out of bounds").arg(size.width()).arg(size.height());
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull() && why)
        *why = QStringLiteral("picture does not decode: ") + reader.errorString();
    return image;
}

QImage fromData(const QByteArray &bytes, QString *why)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, why);
}

QImage fromFile(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("cannot open: ") + file.errorString();
        return QImage();
    }
    return decode(&file, why);
}

}  // namespace BoundedImage
