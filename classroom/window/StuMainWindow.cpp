#include "StuMainWindow.h"

#include "DataCenter.h"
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
    // [seam] Until the window's modules and the real-time session exist, the
    // lesson chat starts at room entry in place of the first media status.
    if (state) {
        IrcMessageManager::instance()->subscribeMessages();
        IrcMessageManager::instance()->setGraphicsEnable(false);
        TeacherIRCManager::instance()->connectIrcServer();
    }
}
