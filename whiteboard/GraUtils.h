#pragma once
// Static helpers shared by the board and media code: the board size chosen
// from the screens and the processor, 4:3 fitting, the per-user data folder,
// picture scaling, percent values and the notice JSON builder.

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class GraUtils : public QObject {
    Q_OBJECT
public:
    // Chooses the board size once from the screens and the processor:
    // 960 x 720 on a screen wider than 1600 with a fast processor, else 800 x 600.
    static void getSizeByScreens();
    static int getSizeWidth();
    static int getSizeHeight();
    static QSize getSize();

    // Fits the 4:3 part of `base` into `area` and adds the height above 4:3
    // scaled by the fitting ratio, which getRatio() returns afterwards.
    static QSize getFitSize(const QSize &base, const QSize &area);
    static float getRatio();
    static double getDefaultRatio();

    // The processor's model name, empty when it has none with "CPU" in it.
    static QString getCpuName();

    static QString getAppDataPath();
    static QString getImagePath();

    // `filterMode`: 0 none, 1 linear, 2 bilinear, 3 box.
    static QImage scaleImage(const QImage &image, int width, int height, int filterMode);
    static QImage letterboxImage(int width, int height, const QImage &image);

    static int toPercent(quint32 value, quint32 maximum);

    static QJsonObject createNoticeJson(const QString &type, const QString &api,
                                        const QJsonObject &command, const QString &version);

    // The two rules behind getSizeByScreens, on plain values.
    static QString cpuNameFromCpuInfo(const QByteArray &cpuinfo);
    static QSize boardSizeFor(QList<int> availableWidths, const QString &cpuName);

    // Where getSizeByScreens looks: the screens' available areas in the
    // system's order and the processor's name. Tests replace single entries.
    struct SystemSources {
        std::function<QList<QRect>()> screenAreas;
        std::function<QString()> cpuName;
    };
    static SystemSources &systemSources();

private:
    static QSize s_boardSize;
    static float s_ratio;
};
