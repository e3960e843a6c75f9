#include "NoteScribbleManager.h"

#include "GraphicsDataStorage.h"
#include "InteractButtonManager.h"
#include "LockedSingleton.h"
#include "NarrowNoteBoard.h"
#include "NoteBoardPanel.h"
#include "NoteController.h"
#include "NoteRemovBoardPanel.h"
#include "NoteStatus.h"
#include "TeacherIRCManager.h"
#include "Utils.h"

#include <QDebug>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

NoteScribbleManager *NoteScribbleManager::instance()
{
    return lockedSingleton<NoteScribbleManager>();
}

NoteScribbleManager::NoteScribbleManager()
{
    // Received note packets, live ones from the page store. A live packet of
    // the student's own is the relay's echo of a stroke the pen has already
    // drawn on both boards (the relay keeps one link per user): drawn again
    // it would join the stroke still being written and cut across it.
    connect(GraphicsDataStorage::instance(), &GraphicsDataStorage::noteDataReceived, this,
            [this](int role, const GraphicsData &data, bool replay) {
                const bool marker = data.actionType == GraphicsAction::ReplayStart
                    || data.actionType == GraphicsAction::ReplayEnd;
                if (role == GraphicsDataStorage::OwnRole && !replay && !marker)
                    return;
                onExternalData(role, data, replay);
            });
}

NoteScribbleManager::~NoteScribbleManager()
{
    if (m_panel)
        m_panel->deleteLater();
    if (m_controller)
        m_controller->deleteLater();
}

QSize NoteScribbleManager::panelSize(int screenHeight)
{
    int h = 800, w = 600;
    if (int(screenHeight * 0.8) < 800) {
        h = int(screenHeight * 0.8);
        w = int(float(h) * 3 * 0.25f);
    }
    return QSize(w, h);
}

void NoteScribbleManager::create(QWidget *noteArea, QStackedWidget *stack)
{
    // The stack lives in the main window: its window is the panel's parent.
    QWidget *mainWindow = stack ? stack->window() : (noteArea ? noteArea->window() : nullptr);
    if (!m_panel) {
        QScreen *screen = mainWindow && mainWindow->windowHandle() ? mainWindow->windowHandle()->screen()
                                                                    : QGuiApplication::primaryScreen();
        const QSize size = panelSize(screen ? screen->geometry().height() : 1080);
        m_panel = new StuNoteBoardPanel(mainWindow);
        m_panel->setGeometry(0, 0, size.width(), size.height());
    }
    if (!m_controller)
        m_controller = new StuNoteController;
    if (!m_board)
        m_board = new NarrowNoteBoard(noteArea);
    if (!m_placeholder)
        m_placeholder = new NoteRemovBoardPanel(noteArea);
    if (noteArea) {
        qDebug() << "NoteScribbleManager::create" << noteArea->width() << noteArea->height();
        m_board->resize(noteArea->size());
        m_board->initBoards();
        m_placeholder->resize(noteArea->size());
    }
    m_panel->setController(m_controller);
    m_panel->raiseSecondArea();
    m_board->setController(m_controller);
    m_board->setPenColor(Qt::black);

    connect(m_board, &NarrowNoteBoard::notifyNoteBoardZoomMsg, this, &NoteScribbleManager::onRecNoteBoardZoom,
            Qt::UniqueConnection);
    connect(m_placeholder, &NoteRemovBoardPanel::notifyTakebackNote, this, &NoteScribbleManager::onTakeBackNoteBoard,
            Qt::UniqueConnection);
    connect(m_panel, &NoteBoardPanel::notifyTakeBackNote, this, &NoteScribbleManager::onTakeBackNoteBoard,
            Qt::UniqueConnection);
    connect(m_panel, &NoteBoardPanel::notifyClearScreen, m_board, &NarrowNoteBoard::onClearScreen,
            Qt::UniqueConnection);
    connect(m_panel, &NoteBoardPanel::notifyAddNewPage, this, &NoteScribbleManager::onSendAddNewPageMsg,
            Qt::UniqueConnection);
    connect(m_panel, &NoteBoardPanel::notifyInkTablet, this, &NoteScribbleManager::onSendInkTabletMsg,
            Qt::UniqueConnection);
    connect(InteractButtonManager::instance(), &InteractButtonManager::switchNoteArea, this,
            &NoteScribbleManager::showNoteArea, Qt::UniqueConnection);
    connect(InteractButtonManager::instance(), &InteractButtonManager::switchChatArea, this,
            &NoteScribbleManager::onSwitchChatPage, Qt::UniqueConnection);

    m_stack = stack;
    if (stack) {
        const int boardIndex = stack->addWidget(m_board);
        const int placeholderIndex = stack->addWidget(m_placeholder);
        qDebug() << "NoteScribbleManager::create stack" << boardIndex << placeholderIndex;
    }
    showNoteArea();

    TeacherIRCManager *irc = TeacherIRCManager::instance();
    irc->subscribeMsg(QStringLiteral("102"), this);
    irc->subscribeMsg(QStringLiteral("103"), this);
    irc->subscribeMsg(QStringLiteral("104"), this);
    irc->subscribeTopic(QStringLiteral("note"), this);
    irc->subscribeMsg(QStringLiteral("106"), this);
}

void NoteScribbleManager::showNoteArea()
{
    if (m_boardOut) {
        if (m_placeholder && m_stack) {
            m_placeholder->show();
            m_stack->setCurrentWidget(m_placeholder);
        }
    } else if (m_board && m_stack) {
        m_board->raiseZoomButton();
        m_board->show();
        m_stack->setCurrentWidget(m_board);
    }
}

void NoteScribbleManager::setCourseId()
{
    if (m_panel)
        m_panel->setCourseId();
}

void NoteScribbleManager::initId(const QString &liveId, const QString &userId)
{
    m_liveId = liveId;
    m_userId = userId;
    qDebug() << "void __thiscall NoteScribbleManager::initId(const class QString &,const class QString &)"
             << "liveId is" << liveId << "userId" << userId;
}

void NoteScribbleManager::setTcpConnectStatus(bool connected)
{
    if (m_panel)
        m_panel->setDrawAllowed(connected);
    if (m_board)
        m_board->setDrawAllowed(connected);
}

void NoteScribbleManager::handleSmartPenPoint(int phase, float fx, float fy)
{
    if (m_panel)
        m_panel->handleSmartPenPoint(phase, fx, fy);
    if (m_board)
        m_board->handleSmartPenPoint(phase, fx, fy);
}

void NoteScribbleManager::setNotePageId(int page)
{
    qDebug() << "set notepage id is" << page;
    if (m_board)
        m_board->setPageId(page);
    if (m_panel)
        m_panel->setPageId(page);
}

void NoteScribbleManager::onRecNoteBoardZoom()
{
    if (m_panel && m_board && m_stack) {
        QWidget *mainWindow = m_stack->window();
        m_panel->raiseSecondArea();
        m_stack->setCurrentWidget(m_placeholder);
        m_panel->setFocus(Qt::OtherFocusReason);
        const int m = m_stack->mapTo(mainWindow, QPoint(0, 0)).x();
        const QRect g = mainWindow->geometry();
        m_panel->move(g.x() + m - (m_panel->width() - m_stack->width()), g.y());
        qDebug() << "onrect" << m_panel->geometry();
        m_panel->show();
        m_panel->setLayersVisible(true);
    }
    m_boardOut = true;
}

void NoteScribbleManager::onTakeBackNoteBoard()
{
    m_boardOut = false;
    if (m_panel) {
        m_panel->hide();
        m_panel->raiseSecondArea();
    }
    if (m_stack && m_board)
        m_stack->setCurrentWidget(m_board);
}

void NoteScribbleManager::onSwitchChatPage() {}

void NoteScribbleManager::onSendAddNewPageMsg()
{
    emit updateIRCNotice(Utils::toJsonBytes(QJsonObject{{"type", "102"}, {"page", 1}}));
}

void NoteScribbleManager::onSendInkTabletMsg(int status)
{
    emit sendStuNoteMsg(Utils::toJsonBytes(QJsonObject{{"type", "104"}, {"status", status}}));
}

void NoteScribbleManager::ircNotifyMsg(QString senderNick, QString content, QString channel)
{
    qDebug() << "NoteScribbleManager::ircNotifyMsg" << senderNick << content << channel;
    const QJsonObject o = QJsonDocument::fromJson(content.toUtf8()).object();
    if (o.isEmpty())
        return;
    const QString type = o.value(QLatin1String("type")).toString().trimmed();
    if (type == QLatin1String("102")) {
        onHandleAddNewPagMsg();
    } else if (type == QLatin1String("103")) {
        if (m_controller)
            m_controller->setCurrentNotePage(o.value(QLatin1String("page")).toInt());
    } else if (type == QLatin1String("104")) {
        if (m_panel)
            m_panel->onPeerInkTabletStatus(o.value(QLatin1String("status")).toInt());
    } else if (type == QLatin1String("106")) {
        qDebug() << "kSyncOutTestMsg" << content;
        m_outTestWareInfo = content;
        emit notifyOutTestWareInfo(content);
    }
}

void NoteScribbleManager::onHandleAddNewPagMsg()
{
    const int page = m_controller ? m_controller->onRecAddNotePageMsg() : -1;
    if (m_board)
        m_board->onRecNewPageMsg();
    setNotePageId(page);
    emit sendStuNoteMsg(Utils::toJsonBytes(QJsonObject{{"type", "103"}, {"page", page}}));
}

void NoteScribbleManager::ircNotifyTopic(QString key, QJsonValue value, QString channel)
{
    qDebug() << "NoteScribbleManager::ircNotifyTopic" << key << value << channel;
    if (key != QLatin1String("note"))
        return;
    const int page = value.toInt();
    if (!m_replayRequested) {
        m_replayRequested = true;
        const QString courseId = QStringLiteral("note_%1").arg(m_liveId);
        emit reqReplayScribbleData(1, m_liveId, courseId, QString::number(page));
        qDebug() << "start replay note data" << courseId << page;
    }
    setNotePageId(page);
}

void NoteScribbleManager::onInkTabletConnectStatus(int status)
{
    if (m_panel)
        m_panel->onInkTabletStatus(status);
    if (m_board)
        m_board->onInkTabletStatus(status);
    // The same code the big panel has just sent, so a re-send says the same.
    m_currentNoteStatus = notestatus::teacherCode(status);
}

void NoteScribbleManager::onSendCurrentNoteStatus()
{
    if (m_currentNoteStatus == -1)
        return;
    qDebug() << "NoteScribbleManager::onSendCurrentNoteStatus" << m_currentNoteStatus;
    onSendInkTabletMsg(m_currentNoteStatus);
}

void NoteScribbleManager::onReplayScribbleData(PacketContent content, int scribbleType)
{
    if (scribbleType != 1)
        return;
    // The replay's start and end markers carry no drawing.
    if (content.actionType == GraphicsAction::ReplayStart || content.actionType == GraphicsAction::ReplayEnd) {
        GraphicsData marker;
        marker.actionType = content.actionType;
        onExternalData(0, marker);
        return;
    }
    const GraphicsData d = GraphicsDataStorage::instance()->recvPacketContent(content);
    onExternalData(content.userId == m_userId.toUtf8() ? 0 : 1, d);
}

void NoteScribbleManager::onExternalData(int role, const GraphicsData &data, bool)
{
    if (data.actionType == GraphicsAction::ReplayStart) {
        m_replaying = true;
        QTimer::singleShot(m_replayTimeoutMs, this, [this] {
            m_replaying = false;
            repaintVisibleBoards();
        });
        qDebug() << "replay start";
        return;
    }
    if (data.actionType == GraphicsAction::ReplayEnd) {
        m_replaying = false;
        repaintVisibleBoards();
        qDebug() << "replay end";
        return;
    }
    if (m_panel)
        m_panel->onExternalData(role, data, m_replaying);
    if (m_board)
        m_board->onExternalData(role, data, m_replaying);
}

void NoteScribbleManager::repaintVisibleBoards()
{
    if (m_panel && m_panel->isVisible())
        m_panel->updateLayers();
    if (m_board && m_board->isVisible())
        m_board->updateLayers();
}
