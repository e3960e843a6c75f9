#pragma once
// The classroom's notes module: builds the small note board (right column),
// the big note panel and the placeholder shown while the notes are out,
// moves the notes between the column and the panel, routes received note
// packets, smart-pen points and pen statuses to the boards, handles the
// teacher's note notices and "note" topic, and asks the scribble worker to
// replay the note page once per classroom start.
//
// Note pages travel as ordinary whiteboard packets whose courseware id is
// "note_<live id>" and whose page id is the page number in decimal.

#include "GraphicsData.h"
#include "IPresenter.h"
#include "NarrowNoteBoard.h"
#include "NoteBoardPanel.h"
#include "NoteController.h"
#include "NoteRemovBoardPanel.h"

#include <QJsonValue>
#include <QPointer>
#include <QSize>
#include <QString>

class QStackedWidget;

class NoteScribbleManager : public IPresenter {
    Q_OBJECT
public:
    static constexpr int kReplayTimeoutMs = 10000;

    static NoteScribbleManager *instance();
    NoteScribbleManager();
    ~NoteScribbleManager() override;

    bool create(const QJsonObject &, QWidget *) override { return true; }
    bool start() override { return true; }
    bool stop() override { return true; }
    bool installTranslations() override { return true; }

    void create(QWidget *noteArea, QStackedWidget *stack);
    void setCourseId();
    void initId(const QString &liveId, const QString &userId);
    void setTcpConnectStatus(bool connected);
    void handleSmartPenPoint(int phase, float fx, float fy);
    void onExternalData(int role, const GraphicsData &data, bool replay = false);
    void setNotePageId(int page);
    // Shows the notes in the right column (or the placeholder while they are out).
    void showNoteArea();

    // The big panel's size on a screen of this height: 600 x 800, smaller
    // (4:3 upright) when 0.8 of the screen height is below 800.
    static QSize panelSize(int screenHeight);
    // How long a replay without its end marker keeps the pointers still.
    void setReplayTimeoutMs(int ms) { m_replayTimeoutMs = ms; }

    StuNoteBoardPanel *panel() const { return m_panel; }
    NarrowNoteBoard *board() const { return m_board; }
    NoteRemovBoardPanel *placeholder() const { return m_placeholder; }
    StuNoteController *controller() const { return m_controller; }
    bool boardOut() const { return m_boardOut; }
    bool replaying() const { return m_replaying; }
    int currentNoteStatus() const { return m_currentNoteStatus; }
    QString outTestWareInfo() const { return m_outTestWareInfo; }

public slots:
    void onRecNoteBoardZoom();
    void onTakeBackNoteBoard();
    void onSwitchChatPage();
    void onSendAddNewPageMsg();
    void onSendInkTabletMsg(int status);
    void ircNotifyMsg(QString senderNick, QString content, QString channel);
    void ircNotifyTopic(QString key, QJsonValue value, QString channel);
    void onInkTabletConnectStatus(int status);
    void onSendCurrentNoteStatus();
    void onReplayScribbleData(PacketContent content, int scribbleType);

signals:
    void sendStuNoteMsg(QByteArray ba);
    void reqReplayScribbleData(int type, QString liveId, QString courseId, QString pageIndex);
    void notifyOutTestWareInfo(QString info);

private:
    void onHandleAddNewPagMsg();
    void repaintVisibleBoards();

    QPointer<NarrowNoteBoard> m_board;
    QPointer<NoteRemovBoardPanel> m_placeholder;
    QPointer<StuNoteBoardPanel> m_panel;
    QPointer<StuNoteController> m_controller;
    QPointer<QStackedWidget> m_stack;
    bool m_boardOut = false;
    int m_currentNoteStatus = -1;
    bool m_replaying = false;
    bool m_replayRequested = false;
    QString m_liveId;
    QString m_userId;
    QString m_outTestWareInfo;
    int m_replayTimeoutMs = kReplayTimeoutMs;
};
