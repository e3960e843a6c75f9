#include "StuMainWindow.h"

#include "Context.h"
#include "ControllableToast.h"
#include "DataCenter.h"
#include "EventTrail.h"
#include "MainWindowHooks.h"
#include "MessagingHooks.h"
#include "HybirdPluginManager.h"
#include "IrcMessageManager.h"
#include "IrcRoomInfo.h"
#include "ModuleTable.h"
#include "TeacherIRCManager.h"
#include "Utils.h"
#include "VkBridgeConfig.h"
#include "VkIrcNotice.h"
#include "VkPluginManager.h"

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
    connectBridge();
}

void StuMainWindow::connectBridge()
{
    HybirdPluginManager::instance()->registerPlugins();
    // Courseware pages reach the lesson's chat through the bridge, and only
    // pages from the configured origins (plus our own pages) may use it.
    VkIrcNotice::setSender([](const QByteArray &notice) {
        return TeacherIRCManager::instance()->sendNoticeToAllChannels(notice);
    });
    VkPluginManager::instance()->setAllowList(VkBridgeConfig::fromSettings(&Utils::readSetting).allowList());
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
    qDebug() << "[seam] StuMainWindow::init: the window's own modules come with its layout";
    initModules();
}

namespace {
modules::Wiring moduleWiring(StuMainWindow *window)
{
    // The interaction bar and the notes module are not part of this build.
    return modules::Wiring{window, nullptr, nullptr};
}
}  // namespace

void StuMainWindow::initModules()
{
    modules::initModules(DataCenter::instance()->m_moduleData, moduleWiring(this));
}

bool StuMainWindow::matchModules(int id, QByteArray &name, QJsonObject &config)
{
    return modules::matchModules(id, name, config, moduleWiring(this));
}

void StuMainWindow::onUpdateIRCNotice(QByteArray array)
{
    TeacherIRCManager::instance()->sendNoticeToAllChannels(array);
}

void StuMainWindow::onUpdateIRCTopic(QString key, QJsonValue obj)
{
    TeacherIRCManager::instance()->setTopic(key, obj.toVariant());
    TeacherIRCManager::instance()->sendTopicToAllChannels();
}

void StuMainWindow::onAddMetaData(QVariantMap datas)
{
    QList<QPair<QString, QVariant>> pairs;
    for (auto it = datas.cbegin(); it != datas.cend(); ++it)
        pairs.append(qMakePair(it.key(), it.value()));
    qDebug() << "void __thiscall StuMainWindow::onAddMetaData(const class QMap<class QString,class QVariant> &)"
             << datas;
    // The outgoing stream arrives with the audio/video session; until then
    // there is nothing to carry the metadata.
    qDebug() << "[seam] no outgoing stream in this build:" << pairs.size() << "metadata entries not sent";
}

int StuMainWindow::onIrcOnlineNum()
{
    return IrcRoomInfo::instance()->onlineCount();
}

void StuMainWindow::onLogToUpload(QString, QJsonObject) {}

void StuMainWindow::onEnterRoomResult(bool state, const QString &msg)
{
    qDebug() << "StuMainWindow::onEnterRoomResult" << state << msg;
    if (state) {
        IrcMessageManager::instance()->setGraphicsEnable(false);
        initRtc();
    }
}

void StuMainWindow::initRtc()
{
    if (m_rtc)
        return;
    MainWindowHooks &hooks = MainWindowHooks::instance();
    m_rtc = hooks.rtcCreate();
    if (!m_rtc)
        return;
    connect(m_rtc, SIGNAL(rtcStatus(int,int)), this, SLOT(onRtcStatus(int,int)));
    if (QObject *publish = hooks.publishManage()) {
        connect(m_rtc, SIGNAL(sendImage(int,QImage)), publish, SLOT(onOtherImageAvailableShow(int,QImage)));
        connect(publish, SIGNAL(enableMic(bool)), m_rtc, SLOT(enableMic(bool)));
    }
    if (QObject *info = hooks.infoInClass()) {
        connect(m_rtc, SIGNAL(sendNetStatus(QJsonObject)), info, SLOT(slot_setNetStatusData(QJsonObject)));
        connect(m_rtc, SIGNAL(sendRTCStatus(QJsonObject)), info, SLOT(slot_setRTCStatusData(QJsonObject)));
    }
    hooks.rtcInit(m_rtc, QJsonObject{{"headToken", Context::instance()->data().headToken}});
    hooks.rtcStart(m_rtc);
}

void StuMainWindow::onRtcStatus(int status, int value)
{
    qInfo() << "rtc status" << status << value;
    const bool changed = status != m_lastRtcStatus || value != m_lastRtcValue;
    if (status != m_lastRtcStatus)
        track::pushKeyEvent(1, QStringLiteral("rtcStatusKeyEvent"), QString::number(status));
    m_lastRtcStatus = status;
    m_lastRtcValue = value;
    if (status == 1) {
        ControllableToast::showToast(QStringLiteral("Join RTC Success"), ControllableToast::TIP_SUCCESS, 2000);
        MessagingHooks::instance().sendRecordStatus(1);
        // The lesson chat starts with the first join of the media room.
        if (!m_chatStarted) {
            m_chatStarted = true;
            IrcMessageManager::instance()->subscribeMessages();
            TeacherIRCManager::instance()->connectIrcServer();
        }
    } else if (status == 3 && value == Context::instance()->data().teacherUid) {
        MainWindowHooks::instance().publishShowDefaultViews();
    } else if (status == 4 && changed) {
        ControllableToast::showToast(QStringLiteral("RTC error, error code is %1").arg(value),
                                     ControllableToast::TIP_ERROR, 2000);
    }
}
