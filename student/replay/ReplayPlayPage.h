#pragma once
// The replay window: plays one recorded lesson, cuts each frame into the
// board part (left three quarters) and the teacher's head video (right
// quarter), with a title bar, a control bar and a loading overlay. Mode 1 is
// a frameless top-level window; mode 2 a page of another window that also
// stores the playback position.

#include "MainQuickWidget.h"
#include "ReplayDataDownLoader.h"
#include "ReplayDataTypes.h"
#include "ReplayOverlays.h"
#include "VideoQuickWidget.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zor {
namespace pull {
class PullStream;
}
}  // namespace zor

namespace replay {

class ReplayDataManager;
class ReplayVideoCtrl;

class ReplayPlayPage : public QWidget {
    Q_OBJECT
public:
    ReplayPlayPage(QWidget *parent, int mode);
    ~ReplayPlayPage() override;

    // The replay window made last, or null.
    static ReplayPlayPage *current();
    // Makes the players of later initPlayer calls (tests use a scripted one).
    using PlayerFactory = std::function<zor::pull::PullStream *(QObject *parent)>;
    static void setPlayerFactory(PlayerFactory factory);
    // The shared position in the player URL list (-1: none played yet).
    static int urlIndex();
    static void setUrlIndex(int index);

    void initPlayer();
    void handleRePlay(float position);
    void keepRatio();
    void updateUi();
    void releasePlayer();
    void createViews();
    // Position stored for this lesson and account, clamped to 0 ... duration.
    float savedProgress(int duration = 0) const;
    void saveProgress(float position, int duration);

    int mode() const { return m_mode; }
    zor::pull::PullStream *player() const { return m_player; }
    MainQuickWidget *board() const { return m_board; }
    VideoQuickWidget *headView() const { return m_head; }
    ReplayVideoCtrl *controlBar() const { return m_ctrl; }
    RoomTitleWidget *titleBar() const { return m_title; }
    VideoLoading *overlay() const { return m_loading; }
    QWidget *videoArea() const { return m_video; }
    QTimer *stallTimer() const { return m_stallTimer; }
    int speedCode() const { return m_speedCode; }
    ReplayDataManager *timeline() const { return m_timeline; }

signals:
    void sigClose();
    void roomToCenterSignal(int type, QVariant var);

public slots:
    void onImageAvailable(uchar *data, int width, int height);
    void onProgressBarChange(float schedule, int duration);
    void onVideoStartPlay();
    void onVideoPlayFinished(int duration);
    void onPlayerNotFluent();
    void onPlayerCheckTimeOut();
    void onValueChanged(float value);
    void onPlayStatusChanged(bool play);
    void onVideoRefresh(float schedule);
    void onVolumeChanged(float volume);
    void onScreenChanged();
    void onSpeedChanged(int value);
    void onMoveWindow(int ox, int oy);
    void onPosChanged();
    void onCloseWindow();
    void onMinWindow();
    void onMaxWindow();
    void onCenterToRoomSignal(int type, QVariant var);
    // Mode 2: one board data file is downloaded and checked; it is read at
    // once and its pages and page turns join the timeline.
    void onDownloaderResourse(replay::ReplayDataDownLoader::DataResource source);
    void onReadDatas(QList<replay::IrcData> &ircDatas, replay::ReplayData &data);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ensureLoadingOverlay();

    int m_mode;
    zor::pull::PullStream *m_player = nullptr;
    ReplayVideoCtrl *m_ctrl = nullptr;
    RoomTitleWidget *m_title = nullptr;
    QPointer<VideoLoading> m_loading;
    QPointer<MainQuickWidget> m_board;
    QPointer<VideoQuickWidget> m_head;
    QTimer *m_stallTimer = nullptr;
    int m_stallCount = 1;
    int m_speedCode = 10;
    ReplayDataManager *m_timeline = nullptr;
    int m_contentHeight = 0;
    QElapsedTimer m_clock;
    qint64 m_lastSaveMs = 0;
    QWidget *m_titleArea = nullptr;
    QWidget *m_video = nullptr;
};

}  // namespace replay
