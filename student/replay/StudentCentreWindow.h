#pragma once
// The student-centre window: the learning centre on its first page and a
// replay (ReplayPlayPage in page mode) on its second. A lesson chosen in the
// learning centre starts the classroom (live) or asks for the lesson's replay
// information, plays the recording and downloads its board data. After a live
// lesson it opens the lesson's evaluation.

#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QPointer>
#include <QVariant>

class QHBoxLayout;
class QStackedWidget;
class ZorSubProcess;

namespace replay {

class LearnCenterWidget;
class ReplayDataDownLoader;
class ReplayPlayPage;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;
    // The student-centre window, or null.
    static MainWindow *instance();

    LearnCenterWidget *learnCenter() const { return m_learn; }
    ReplayPlayPage *replayPage() const { return m_replay; }
    ZorSubProcess *starter() const { return m_starter; }
    ReplayDataDownLoader *downloader() const { return m_downloader; }
    int currentPage() const;
    bool replayShown() const { return m_replayShown; }
    // The evaluation object for the last live lesson (empty: none opened).
    QJsonObject lastEvaluation() const { return m_lastEvaluation; }

    // Data file tasks go under this folder (per user).
    void downloaderReplayData(const QJsonArray &list);

signals:
    void centerToRoomSignal(int type, QVariant var);

public slots:
    void onMin();
    void onMax();
    void onClose();
    void onDoubleClicked();
    void onMoved(int xOffset, int yOffset);
    void onGoBack();
    void onEnterRoom(QJsonObject obj);
    void onSetApplicationVisible(bool visible);
    void onSwitchEvaluationPage(QJsonObject obj);
    void onResetClassList();
    void testsig(QString text);
    void onRoomToCenterSignal(int type, QVariant var);
    void delayDo();
    void updateUi();
    void changeScreenState();
    void onGetReplayInfo(bool stat, QJsonValue json_value, QString err_msg);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void dropReplayPage();

    QStackedWidget *m_stack;
    QHBoxLayout *m_page1Layout;
    QHBoxLayout *m_page2Layout;
    LearnCenterWidget *m_learn;
    QPointer<ReplayPlayPage> m_replay;
    ZorSubProcess *m_starter = nullptr;
    QPointer<ReplayDataDownLoader> m_downloader;
    bool m_replayShown = false;
    int m_courseType = 0;
    int m_gradeType = 0;
    int m_planId = 0;
    int m_download = 1;
    QJsonObject m_lastEvaluation;
};

}  // namespace replay
