#include "GraUtils.h"

#include "WhiteboardLog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

#include <libyuv/scale_argb.h>

#include <algorithm>

QSize GraUtils::s_boardSize(800, 600);
float GraUtils::s_ratio = 0.0f;

namespace {

const QSize kSmallBoard(800, 600);
const QSize kLargeBoard(960, 720);
constexpr int kWideScreen = 1600;
constexpr qint64 kCpuInfoLimit = 1 << 20;

// Scales 32-bit ARGB pixels with libyuv; a null image when it cannot.
QImage scaleArgb(const QImage &image, int width, int height, libyuv::FilterMode filter)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    const QImage src = image.format() == QImage::Format_ARGB32 ? image
                                                               : image.convertToFormat(QImage::Format_ARGB32);
    // libyuv's filtering lowers an opaque alpha slightly (255 -> 253), which
    // would darken an opaque picture when it is flattened to RGB: keep the
    // alpha only where the source has one.
    QImage dst(width, height, image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (dst.isNull())
        return QImage();
    const int rc = libyuv::ARGBScale(src.constBits(), src.bytesPerLine(), src.width(), src.height(),
                                     dst.bits(), dst.bytesPerLine(), width, height, filter);
    return rc == 0 ? dst : QImage();
}

QImage blackImage(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB888);
    img.fill(Qt::black);
    return img;
}

}  // namespace

QString GraUtils::cpuNameFromCpuInfo(const QByteArray &cpuinfo)
{
    QString name;
    for (const QByteArray &line : cpuinfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "model name")
            continue;
        const QString value = QString::fromUtf8(line.mid(colon + 1)).remove(QLatin1Char('\r')).trimmed();
        if (value.contains(QLatin1String("CPU")))
            name = value;
    }
    return name;
}

QString GraUtils::getCpuName()
{
    // /proc/cpuinfo is a kernel file: reading it cannot hang the way a
    // waited-on outside tool could.
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return cpuNameFromCpuInfo(f.read(kCpuInfoLimit));
}

QSize GraUtils::boardSizeFor(QList<int> widths, const QString &cpuName)
{
    if (widths.isEmpty())
        return QSize();
    std::sort(widths.begin(), widths.end(), std::greater<int>());
    const bool wide = widths.first() > kWideScreen;
    const QString cpu = cpuName.toLower();
    static const char *const marks[] = {"i7-", "i9-", "i5-9", "i5-8", "i5-7", "i5-6"};
    const bool fast = std::any_of(std::begin(marks), std::end(marks),
                                  [&](const char *m) { return cpu.contains(QLatin1String(m)); });
    return wide && fast ? kLargeBoard : kSmallBoard;
}

GraUtils::SystemSources &GraUtils::systemSources()
{
    static SystemSources sources{
        [] {
            QList<QRect> areas;
            for (QScreen *s : QGuiApplication::screens())
                areas.append(s->availableGeometry());
            return areas;
        },
        [] { return getCpuName(); },
    };
    return sources;
}

void GraUtils::getSizeByScreens()
{
    QList<QRect> screens = systemSources().screenAreas();
    if (screens.isEmpty())
        return;
    std::stable_sort(screens.begin(), screens.end(),
                     [](const QRect &a, const QRect &b) { return a.width() > b.width(); });
    QList<int> widths;
    for (const QRect &s : qAsConst(screens))
        widths.append(s.width());
    const QString cpu = systemSources().cpuName();
    s_boardSize = boardSizeFor(widths, cpu);
    qCDebug(lcWhiteboard).nospace() << "board size: screens " << screens.size() << " first x "
                                    << screens.first().x() << " cpu " << cpu << " size "
                                    << s_boardSize << " wide " << (widths.first() > kWideScreen)
                                    << " fast " << (s_boardSize == kLargeBoard);
}

int GraUtils::getSizeWidth()
{
    return s_boardSize.width();
}

int GraUtils::getSizeHeight()
{
    return s_boardSize.height();
}

QSize GraUtils::getSize()
{
    return s_boardSize;
}

QSize GraUtils::getFitSize(const QSize &base, const QSize &area)
{
    const qint64 bw = base.width();
    const qint64 h43 = qint64(bw * 0.75);
    if (bw <= 0 || h43 <= 0) {
        // Nothing to fit, and nothing to divide by: keep the base and the
        // previous ratio.
        qCWarning(lcWhiteboard) << "getFitSize: empty base size" << base;
        return base;
    }
    const qint64 extra = base.height() > h43 ? base.height() - h43 : 0;
    const qint64 aw = std::max(0, area.width());
    const qint64 ah = std::max(0, area.height());
    qint64 fw, fh;
    if (ah * bw < aw * h43) {
        fw = ah * bw / h43;
        fh = ah;
    } else {
        fw = aw;
        fh = aw * h43 / bw;
    }
    s_ratio = float(fw) / float(bw);
    return QSize(int(fw), int(fh + extra * s_ratio));
}

float GraUtils::getRatio()
{
    return s_ratio;
}

double GraUtils::getDefaultRatio()
{
    return 1.0;
}

QString GraUtils::getAppDataPath()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty())
        return QString();
    return home + QStringLiteral("/zor_kx_student");
}

QString GraUtils::getImagePath()
{
    const QString base = getAppDataPath();
    if (base.isEmpty())
        return QString();
    const QString path = base + QStringLiteral("/images/");
    QDir().mkpath(path);
    return path;
}

QImage GraUtils::scaleImage(const QImage &image, int width, int height, int filterMode)
{
    if (image.width() == width && image.height() == height)
        return image;
    if (width <= 0 || height <= 0)
        return QImage();
    if (image.isNull())
        return blackImage(width, height);
    const auto filter = libyuv::FilterMode(std::clamp(filterMode, int(libyuv::kFilterNone), int(libyuv::kFilterBox)));
    const QImage scaled = scaleArgb(image, width, height, filter);
    return scaled.isNull() ? blackImage(width, height) : scaled.convertToFormat(QImage::Format_RGB888);
}

QImage GraUtils::letterboxImage(int width, int height, const QImage &image)
{
    if (image.width() == width && image.height() == height)
        return image;
    if (width <= 0 || height <= 0)
        return QImage();
    QImage out = blackImage(width, height);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return out;

    const qint64 iw = image.width(), ih = image.height();
    int sw, sh;
    if (ih * width < iw * height) {
        sw = width;
        sh = int(ih * width / iw);
    } else {
        sw = int(iw * height / ih);
        sh = height;
    }
    const QImage scaled = scaleArgb(image, sw, sh, libyuv::kFilterBilinear);
    if (scaled.isNull())
        return out;
    const int dx = width - sw > 1 ? (width - sw) / 2 : 0;
    const int dy = height - sh > 1 ? (height - sh) / 2 : 0;
    QPainter painter(&out);
    painter.drawImage(dx, dy, scaled);
    return out;
}

int GraUtils::toPercent(quint32 value, quint32 maximum)
{
    if (value > maximum || maximum == 0)
        return 0;
    return int(float(value) / float(maximum) * 100.0f);
}

QJsonObject GraUtils::createNoticeJson(const QString &type, const QString &api, const QJsonObject &command,
                                       const QString &version)
{
    QJsonObject data;
    data.insert(QStringLiteral("api"), api);
    data.insert(QStringLiteral("command"), command);
    data.insert(QStringLiteral("version"), version);
    QJsonObject obj;
    obj.insert(QStringLiteral("type"), type);
    obj.insert(QStringLiteral("data"), data);
    return obj;
}
