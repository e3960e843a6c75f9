#pragma once
// Pictures that come from elsewhere (downloads, files cached from them) are
// decoded only after the size their header declares was read: a small file
// can declare a size whose pixels would take gigabytes.

#include <QImage>
#include <QString>

class QByteArray;
class QIODevice;

namespace BoundedImage {

constexpr int kMaxSide = 8192;

// The picture in `device`; empty, with the reason in *why, when it is not a
// picture, declares no size or more than kMaxSide pixels on a side, or does
// not decode.
QImage decode(QIODevice *device, QString *why = nullptr);
QImage fromData(const QByteArray &bytes, QString *why = nullptr);
QImage fromFile(const QString &path, QString *why = nullptr);

}  // namespace BoundedImage
