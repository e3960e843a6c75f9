// Outside pictures through the bounded decoder: any bytes end without a
// crash, and nothing wider or taller than the bound is decoded.
#include "BoundedImage.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The image format plug-ins (JPEG, GIF, ...) load through the application;
    // it lives until the process ends and is never destroyed.
    static int argc = 1;
    static char name[] = "fuzz_bounded_image";
    static char *argv[] = {name, nullptr};
    static auto *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app)
    const QImage image = BoundedImage::fromData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (!image.isNull() && (image.width() > BoundedImage::kMaxSide || image.height() > BoundedImage::kMaxSide))
        abort();
    return 0;
}
