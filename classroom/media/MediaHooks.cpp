#include "MediaHooks.h"

#include "AudioMixSource.h"
#include "PublishManage.h"

#include <EventTrail.h>
#include <MicCapture.h>

#include <QDebug>

#include <atomic>
#include <memory>

namespace {

// A default for a neighbour that is not built yet: logs its first call.
template <typename R, typename... A>
std::function<R(A...)> absent(const char *what, R answer)
{
    auto logged = std::make_shared<std::atomic<bool>>(false);
    return [what, answer, logged](A...) {
        if (!logged->exchange(true))
            qInfo() << "[media]" << what << "has no receiver yet";
        return answer;
    };
}

template <typename... A>
std::function<void(A...)> absentVoid(const char *what)
{
    auto logged = std::make_shared<std::atomic<bool>>(false);
    return [what, logged](A...) {
        if (!logged->exchange(true))
            qInfo() << "[media]" << what << "has no receiver yet";
    };
}

MediaHooks defaults()
{
    MediaHooks h;
    h.trackKeyEvent = [](const QString &name, const QString &value, const QString &detail) {
        track::pushKeyEvent(1, name, value, detail);
    };
    h.micHasNoDevice = [] { return PublishManage::instance()->getMicCapture()->getAudioDevice().isEmpty(); };
    h.setMicMuted = [](bool muted) { PublishManage::instance()->getAudioMixSource()->setMute(muted); };
    h.showDefaultPage = absentVoid<>("main window default page");
    h.showDefaultBoardPicture = absentVoid<>("board default picture");
    h.handWriteDialogExec = absent<bool>("tablet settings dialog", false);
    return h;
}

}  // namespace

MediaHooks &MediaHooks::instance()
{
    static MediaHooks hooks = defaults();
    return hooks;
}

void MediaHooks::reset() { instance() = defaults(); }
