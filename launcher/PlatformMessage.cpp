#include "PlatformMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bootrun {

namespace {

bool haveDisplay()
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void showErrorMessage(const std::string &caption, const std::string &text)
{
    if (!haveDisplay()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    // A display named but out of reach (a stale DISPLAY) must not abort the
    // launcher: fall back to a platform without a screen and write the
    // message instead.
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *x11 = std::getenv("DISPLAY");
    std::string chain = platform && *platform ? platform : (x11 && *x11 ? "xcb" : "wayland");
    chain += ";offscreen";
    setenv("QT_QPA_PLATFORM", chain.c_str(), 1);

    int argc = 1;
    char name[] = "bootrun";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption.c_str()),
                    QString::fromUtf8(text.c_str()), QMessageBox::Ok);
    box.exec();
}

}  // namespace bootrun
