#include "StuMainWindow.h"

#include "IrcMessageManager.h"
#include "TeacherIRCManager.h"
#include "Utils.h"

#include <QDebug>
#include <QLabel>

namespace {
StuMainWindow *g_window = nullptr;
}

StuMainWindow::StuMainWindow(QWidget *parent) : QMainWindow(parent)
{
    g_window = this;
    setObjectName(QStringLiteral("StuMainWindow"));
    Utils::setAppTitle(this);
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("labelPending"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(Utils::productTitle());
    setCentralWidget(label);
    const QSize screen = Utils::availableScreenSize();
    resize(screen.isValid() ? screen : QSize(1280, 720));
}

StuMainWindow::~StuMainWindow()
{
    if (g_window == this)
        g_window = nullptr;
}

StuMainWindow *StuMainWindow::instance()
{
    return g_window;
}

void StuMainWindow::init()
{
    qDebug() << "[seam] StuMainWindow::init: no modules in this build";
}

void StuMainWindow::onEnterRoomResult(bool state, const QString &msg)
{
    qDebug() << "StuMainWindow::onEnterRoomResult" << state << msg;
    // [seam] Until the window's modules and the real-time session exist, the
    // lesson chat starts at room entry in place of the first media status.
    if (state) {
        IrcMessageManager::instance()->subscribeMessages();
        IrcMessageManager::instance()->setGraphicsEnable(false);
        TeacherIRCManager::instance()->connectIrcServer();
    }
}
