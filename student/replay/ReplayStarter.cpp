#include "ReplayStarter.h"

#include "MessageBoxW.h"
#include "ReplayPlayPage.h"

#include <QPointer>
#include <QtDebug>

namespace replay {

namespace {
QPointer<ReplayPlayPage> &openWindow()
{
    static QPointer<ReplayPlayPage> w;
    return w;
}
}  // namespace

ReplayPlayPage *openReplayWindow(QWidget *mainWindow)
{
    QPointer<ReplayPlayPage> &open = openWindow();
    if (open && open->isVisible()) {
        const int r = MessageBoxW::showMessage(mainWindow, QString(), QStringLiteral("当前正在观看回放，是否切换?"), 2,
                                               QStringLiteral("确定"), QStringLiteral("取消"));
        if (r == 0)
            return nullptr;
        open->close();
    }
    auto *page = new ReplayPlayPage(nullptr, 1);
    open = page;
    if (mainWindow && mainWindow->metaObject()->indexOfSlot("onReload()") >= 0)
        QObject::connect(page, SIGNAL(sigClose()), mainWindow, SLOT(onReload()));
    page->initPlayer();
    page->show();
    if (mainWindow)
        page->move(mainWindow->pos());
    return page;
}

}  // namespace replay
