#include "ReplayPlayPage.h"

#include "Context.h"
#include "MainQuickWidget.h"
#include "MessageBoxW.h"
#include "PullStream.h"
#include "ReadRelayData.h"
#include "ReplayDataManager.h"
#include "ReplayLogic.h"
#include "ReplayOverlays.h"
#include "ReplayVideoCtrl.h"
#include "Utils.h"
#include "VideoQuickWidget.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QtDebug>

namespace replay {

namespace {
ReplayPlayPage *g_current = nullptr;
int g_urlIndex = -1;

ReplayPlayPage::PlayerFactory &playerFactory()
{
    static ReplayPlayPage::PlayerFactory f = [](QObject *parent) { return new zor::pull::PullStream(parent); };
    return f;
}

QString progressFile(bool *ok)
{
    QString home;
    *ok = Utils::getHomeDir(home);
    if (!*ok)
        qWarning() << "getHomeDir failed.";
    return QDir(home).filePath(QStringLiteral("ss.ini"));
}
}  // namespace

ReplayPlayPage *ReplayPlayPage::current()
{
    return g_current;
}

void ReplayPlayPage::setPlayerFactory(PlayerFactory factory)
{
    playerFactory() = factory ? std::move(factory)
                              : PlayerFactory([](QObject *p) { return new zor::pull::PullStream(p); });
}

int ReplayPlayPage::urlIndex()
{
    return g_urlIndex;
}

void ReplayPlayPage::setUrlIndex(int index)
{
    g_urlIndex = index;
}

ReplayPlayPage::ReplayPlayPage(QWidget *parent, int mode) : QWidget(parent), m_mode(mode)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ReplayPlayPage"));
    resize(1280, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleArea = new QWidget(this);
    m_titleArea->setObjectName(QStringLiteral("title"));
    m_titleArea->setMinimumSize(0, 50);
    m_titleArea->setMaximumSize(16777215, 50);
    m_video = new QWidget(this);
    m_video->setObjectName(QStringLiteral("video"));
    layout->addWidget(m_titleArea);
    layout->addWidget(m_video, 1);
    g_current = this;

    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    setWindowTitle(QStringLiteral("澄溪1对1学生版"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(1280, 720);

    m_title = new RoomTitleWidget(m_titleArea);
    connect(m_title, &RoomTitleWidget::sigMoveWindow, this, &ReplayPlayPage::onMoveWindow);
    connect(m_title, &RoomTitleWidget::posChanged, this, &ReplayPlayPage::onPosChanged);
    connect(m_title, &RoomTitleWidget::sigCloseWindow, this, &ReplayPlayPage::onCloseWindow);
    connect(m_title, &RoomTitleWidget::sigMinWindow, this, &ReplayPlayPage::onMinWindow);
    connect(m_title, &RoomTitleWidget::sigMaxWindow, this, &ReplayPlayPage::onMaxWindow);
    m_ctrl = new ReplayVideoCtrl(this);

    if (m_mode == 2)
        createViews();

    const int size = Context::instance()->data()->replaySize > 0 ? Context::instance()->data()->replaySize : 960;
    qInfo() << "[ReplayPlayPage] expected frame" << size + 320 << "x" << size * 3 / 4;
    m_timeline = new ReplayDataManager(this);
    m_timeline->setTimeSegments(Context::instance()->data()->videoSegments);
}

ReplayPlayPage::~ReplayPlayPage()
{
    if (m_loading) {
        m_loading->hide();
        m_loading->disconnect(this);
        m_loading->deleteLater();
    }
    if (m_player) {
        m_player->stop();
        m_player->logout();
        m_player->disconnect(this);
        m_player->setParent(nullptr);
        m_player->deleteLater();
        m_player = nullptr;
    }
    if (g_current == this)
        g_current = nullptr;
}

void ReplayPlayPage::releasePlayer()
{
    if (m_loading) {
        m_loading->hide();
        m_loading->disconnect(this);
        m_loading->deleteLater();
    }
    if (m_player)
        m_player->logout();
}

void ReplayPlayPage::initPlayer()
{
    using zor::pull::PullStream;
    if (!m_player) {
        m_player = playerFactory()(this);
        connect(m_player, &PullStream::imageAvailable, this, &ReplayPlayPage::onImageAvailable);
        connect(m_player, &PullStream::durationChange, m_ctrl, &ReplayVideoCtrl::onDurationChange);
        connect(m_player, &PullStream::progressBarChange, this, &ReplayPlayPage::onProgressBarChange);
        connect(m_player, &PullStream::videoStartPlay, m_ctrl, &ReplayVideoCtrl::onVideoStartPlay);
        connect(m_player, &PullStream::videoStartPlay, this, &ReplayPlayPage::onVideoStartPlay);
        connect(m_player, &PullStream::videoPlayFinished, this, &ReplayPlayPage::onVideoPlayFinished);
        connect(m_player, &PullStream::playerNotFluent, this, &ReplayPlayPage::onPlayerNotFluent);
        connect(m_player, &PullStream::videoPlayFinished, m_ctrl, &ReplayVideoCtrl::onPlayerFinished);
        connect(m_ctrl, &ReplayVideoCtrl::valueChanged, this, &ReplayPlayPage::onValueChanged);
        connect(m_ctrl, &ReplayVideoCtrl::playStatusChanged, this, &ReplayPlayPage::onPlayStatusChanged);
        connect(m_ctrl, &ReplayVideoCtrl::videoRefresh, this, &ReplayPlayPage::onVideoRefresh);
        connect(m_ctrl, &ReplayVideoCtrl::volumeChanged, this, &ReplayPlayPage::onVolumeChanged);
        connect(m_ctrl, &ReplayVideoCtrl::screenChanged, this, &ReplayPlayPage::onScreenChanged);
        connect(m_ctrl, &ReplayVideoCtrl::speedPlay, this, &ReplayPlayPage::onSpeedChanged);
    }
    const ContextData &d = *Context::instance()->data();
    const zor::pull::LoginInfo info{d.appId, d.appKey, d.psId, d.psPwd, d.realName, d.stuId};
    if (!m_player->login(info))
        qWarning() << "player login error.";
    m_clock.start();
    m_lastSaveMs = 0;
    handleRePlay(-1);
}

void ReplayPlayPage::ensureLoadingOverlay()
{
    if (m_loading)
        return;
    m_loading = new VideoLoading(this);
    m_loading->setMouseTracking(true);
    connect(m_loading.data(), &VideoLoading::notifyReplayClicked, this, [this] { handleRePlay(0); });
}

void ReplayPlayPage::handleRePlay(float position)
{
    ensureLoadingOverlay();
    m_loading->showLoading();
    m_loading->raise();
    updateUi();
    if (!m_player)
        return;
    const QStringList &urls = Context::instance()->data()->playerUrls;
    QString url;
    if (!urls.isEmpty()) {
        g_urlIndex = nextUrlIndex(g_urlIndex, urls.size());
        url = urls.at(g_urlIndex);
    }
    m_player->enableCutImage(false);
    m_player->enablePrint(true);
    if (position < 0)
        position = savedProgress();
    qInfo() << "[ReplayPlayPage][handleRePlay]" << url;
    m_player->playFile(url, int(position));
}

void ReplayPlayPage::onVideoStartPlay()
{
    if (m_stallTimer && m_stallTimer->isActive())
        m_stallTimer->stop();
    if (m_loading)
        m_loading->hide();
    QTimer::singleShot(1000, this, [this] {
        if (m_player)
            qInfo() << "[ReplayPlayPage] speed" << m_speedCode << m_player->speedPlay(m_speedCode);
    });
}

void ReplayPlayPage::onPlayerNotFluent()
{
    qInfo() << "ReplayPageManager::onPlayerNotFluent";
    ensureLoadingOverlay();
    m_loading->showLoading();
    m_loading->raise();
    updateUi();
    const int wait = nextStallWaitMs(m_stallCount);
    if (!m_stallTimer) {
        m_stallTimer = new QTimer(this);
        m_stallTimer->setSingleShot(true);
        connect(m_stallTimer, &QTimer::timeout, this, &ReplayPlayPage::onPlayerCheckTimeOut);
    }
    m_stallTimer->start(wait);
}

void ReplayPlayPage::onPlayerCheckTimeOut()
{
    if (m_stallTimer)
        m_stallTimer->stop();
    handleRePlay(-1);
}

void ReplayPlayPage::onVideoPlayFinished(int duration)
{
    if (duration > 0)
        m_ctrl->onProgressBarChange(duration, duration);
    ensureLoadingOverlay();
    m_loading->showReplayAgain();
    m_loading->raise();
    updateUi();
}

void ReplayPlayPage::onImageAvailable(uchar *data, int width, int height)
{
    if (!data || width <= 0 || height <= 0)
        return;
    const QImage frame(data, width, height, ((width * 3 + 3) / 4) * 4, QImage::Format_RGB888);
    QImage board, head;
    cutFrame(frame, m_board ? m_board->width() : 0, m_head ? m_head->size() : QSize(), &board, &head);
    if (m_board && !board.isNull())
        m_board->setVideoImage(board);
    if (m_head && !head.isNull())
        m_head->showImage(head);
}

void ReplayPlayPage::onProgressBarChange(float schedule, int duration)
{
    if (m_mode != 2) {
        m_ctrl->onProgressBarChange(schedule, duration);
        return;
    }
    const StatusData status = m_timeline->getStatusByProgress(qint64(schedule * 1000));
    if (m_board && status.width > 0 && status.height > 0) {
        const int w = m_board->width();
        const int h = w * status.height / status.width;
        if (h != m_board->height())
            m_contentHeight = h;
        m_board->setSourceSize(QSize(w, h));
        m_board->setContentPos(0, -int(double(m_contentHeight * status.yOffset) / status.height));
        qDebug() << "[ReplayPlayPage] pptViewW:" << m_board->width() << " pptViewH:" << m_board->height();
    }
    m_timeline->showData(status, m_board);
    m_ctrl->onProgressBarChange(schedule, duration);
    saveProgress(schedule, duration);
}

float ReplayPlayPage::savedProgress(int duration) const
{
    const ContextData &d = *Context::instance()->data();
    if (!d.playRestore)
        return 0;
    bool ok = false;
    const QString file = progressFile(&ok);
    if (!ok)
        return 0;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("PlayProgress"));
    const float stored = ini.value(progressKey(d.planId, d.stuId), 0).toFloat();
    return clampPosition(stored, duration > 0 ? duration : m_ctrl->duration());
}

void ReplayPlayPage::saveProgress(float position, int duration)
{
    const ContextData &d = *Context::instance()->data();
    if (!shouldSaveProgress(d.playRestore, m_clock.isValid() ? m_clock.elapsed() : 0, m_lastSaveMs, position,
                            duration))
        return;
    bool ok = false;
    const QString file = progressFile(&ok);
    if (!ok)
        return;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("PlayProgress"));
    ini.setValue(progressKey(d.planId, d.stuId), position);
}

void ReplayPlayPage::createViews()
{
    if (m_board)
        m_board->deleteLater();
    if (m_head)
        m_head->deleteLater();
    m_board = new MainQuickWidget(m_video);
    // The new board is empty: the next progress step redraws the page.
    if (m_timeline)
        m_timeline->resetDrawn();
    QSurfaceFormat format = m_board->format();
    format.setSamples(MainQuickWidget::getGLMaxSamples());
    m_board->setFormat(format);
    m_board->loadBoard();
    m_head = new VideoQuickWidget(m_video, QUrl(QStringLiteral("qrc:/qml/HeadVideoPage.qml")));
    m_board->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_head->setAttribute(Qt::WA_TransparentForMouseEvents);
    keepRatio();
    m_board->show();
    m_head->show();
}

void ReplayPlayPage::keepRatio()
{
    const VideoLayout l = replay::keepRatio(m_video->size());
    if (m_board) {
        m_board->setGeometry(l.board);
        qDebug() << "[ReplayPlayPage][keepRatio] width:" << l.board.width() << " size.height:" << l.board.height();
    }
    if (m_head) {
        m_head->setGeometry(l.head);
        m_head->resize(l.head.size());
    }
}

void ReplayPlayPage::updateUi()
{
    m_title->resize(m_titleArea->size());
    if (m_loading && m_loading->isVisible()) {
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        m_loading->setGeometry(QRect(QPoint(topLeft.x(), topLeft.y() + m_titleArea->height()), m_video->size()));
        m_loading->raise();
    }
    m_ctrl->raise();
    m_ctrl->setGeometry(0, height() - 60, width(), 60);
}

void ReplayPlayPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout sizes the video area only after this event.
    if (layout())
        layout()->activate();
    createViews();
    QTimer::singleShot(20, this, &ReplayPlayPage::updateUi);
}

void ReplayPlayPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 255));
}

void ReplayPlayPage::onValueChanged(float value)
{
    if (m_player)
        m_player->skip(value);
}

void ReplayPlayPage::onPlayStatusChanged(bool play)
{
    qInfo() << "[ReplayPlayPage][onPlayStatusChanged]" << play;
    if (m_player)
        m_player->pauseOrPlay();
}

void ReplayPlayPage::onVideoRefresh(float schedule)
{
    handleRePlay(schedule);
}

void ReplayPlayPage::onVolumeChanged(float volume)
{
    if (m_player)
        m_player->setVolume(volume);
}

void ReplayPlayPage::onScreenChanged()
{
    onMaxWindow();
}

void ReplayPlayPage::onSpeedChanged(int value)
{
    m_speedCode = value;
    if (m_player)
        qInfo() << "[ReplayPlayPage][onSpeedChanged]" << value << m_player->speedPlay(value);
}

void ReplayPlayPage::onMoveWindow(int ox, int oy)
{
    move(pos() + QPoint(ox, oy));
}

void ReplayPlayPage::onPosChanged()
{
    QTimer::singleShot(20, this, &ReplayPlayPage::updateUi);
}

void ReplayPlayPage::onCloseWindow()
{
    const int r = MessageBoxW::showMessage(this, QString(), QStringLiteral("当前正在观看回放，是否退出?"), 2,
                                           QStringLiteral("确定"), QStringLiteral("取消"));
    if (r != 0) {
        emit sigClose();
        close();
    }
}

void ReplayPlayPage::onMinWindow()
{
    showMinimized();
}

void ReplayPlayPage::onMaxWindow()
{
    const QScreen *screen = this->screen();
    const QSize desktop = screen ? screen->size() : QSize();
    if (!isMaximized() && size() == desktop)
        return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void ReplayPlayPage::onCenterToRoomSignal(int type, QVariant var)
{
    if (type != 1)
        return;
    const bool full = var.toBool();
    m_ctrl->onSetFullScreenState(full);
    m_titleArea->setFixedHeight(full ? 0 : 50);
    updateUi();
}

void ReplayPlayPage::onDownloaderResourse(ReplayDataDownLoader::DataResource source)
{
    qInfo() << "[ReplayPlayPage] data file" << source.index << source.localPath;
    auto *reader = new ReadRelayData(nullptr);
    connect(reader, &ReadRelayData::readDatas, this, &ReplayPlayPage::onReadDatas);
    reader->readFile(source.localPath, source.index);
}

void ReplayPlayPage::onReadDatas(QList<IrcData> &ircDatas, ReplayData &data)
{
    if (QObject *reader = sender())
        reader->deleteLater();
    m_timeline->addIrcDatas(ircDatas, data.index);
    m_timeline->addReplayData(data);
}

}  // namespace replay
