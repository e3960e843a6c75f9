#include "MediaHooks.h"

#include "AudioMixSource.h"
#include "HandWriteDialog.h"
#include "PageManagerEx.h"
#include "PublishManage.h"
#include "StuMainWindow.h"
#include "WelcomePageDialog.h"

#include <EventTrail.h>
#include <MicCapture.h>

namespace {

MediaHooks defaults()
{
    MediaHooks h;
    h.trackKeyEvent = [](const QString &name, const QString &value, const QString &detail) {
        track::pushKeyEvent(1, name, value, detail);
    };
    h.micHasNoDevice = [] { return PublishManage::instance()->getMicCapture()->getAudioDevice().isEmpty(); };
    h.setMicMuted = [](bool muted) { PublishManage::instance()->getAudioMixSource()->setMute(muted); };
    h.showDefaultPage = [] {
        StuMainWindow *window = StuMainWindow::instance();
        if (window && !WelcomePageDialog::instance()->isVisible())
            window->restoreDefaultPage();
    };
    h.showDefaultBoardPicture = [] { PageManagerEx::instance()->showStudentDefaultPptImage(); };
    h.handWriteDialogExec = [] {
        PublishManage::instance()->getHandWriteDialog()->exec();
        return true;
    };
    return h;
}

}  // namespace

MediaHooks &MediaHooks::instance()
{
    static MediaHooks hooks = defaults();
    return hooks;
}

void MediaHooks::reset() { instance() = defaults(); }
