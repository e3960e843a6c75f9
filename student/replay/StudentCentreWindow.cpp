#include "StudentCentreWindow.h"

#include "ChildProcesses.h"
#include "Context.h"
#include "LearnCenterWidget.h"
#include "MessageBoxW.h"
#include "ReplayDataDownLoader.h"
#include "ReplayInfo.h"
#include "ReplayPlayPage.h"
#include "ZorSubProcess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>

namespace replay {

namespace {
MainWindow *g_window = nullptr;
}

MainWindow *MainWindow::instance()
{
    return g_window;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    g_window = this;
    setObjectName(QStringLiteral("MainWindow"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *grid = new QGridLayout(central);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(1, 1, 1, 1);
    m_stack = new QStackedWidget(central);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *page1 = new QWidget(m_stack);
    page1->setObjectName(QStringLiteral("page_1"));
    auto *page2 = new QWidget(m_stack);
    page2->setObjectName(QStringLiteral("page_2"));
    m_page1Layout = new QHBoxLayout(page1);
    m_page1Layout->setObjectName(QStringLiteral("horizontalLayout_1"));
    m_page2Layout = new QHBoxLayout(page2);
    m_page2Layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    for (QHBoxLayout *l : {m_page1Layout, m_page2Layout}) {
        l->setSpacing(0);
        l->setContentsMargins(0, 0, 0, 0);
    }
    m_stack->addWidget(page1);
    m_stack->addWidget(page2);
    m_stack->setCurrentIndex(0);
    grid->addWidget(m_stack);
    setCentralWidget(central);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    resize(1280, 720);
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    setWindowTitle(QStringLiteral("澄溪1对1学生版"));

    m_learn = new LearnCenterWidget(this);
    m_page1Layout->addWidget(m_learn);
    connect(m_learn, &LearnCenterWidget::enterRoom, this, &MainWindow::onEnterRoom);
    LearnCenterProxy::instance()->setLearnCenter(m_learn);
    QTimer::singleShot(100, this, &MainWindow::delayDo);
}

MainWindow::~MainWindow()
{
    if (g_window == this)
        g_window = nullptr;
}

int MainWindow::currentPage() const
{
    return m_stack->currentIndex();
}

void MainWindow::delayDo()
{
    m_learn->showLessonCards();
}

void MainWindow::onEnterRoom(QJsonObject obj)
{
    ContextData &d = *Context::instance()->data();
    if (obj.value(QLatin1String("isReplay")).toBool()) {
        const QJsonObject body{{"bizId", 5}, {"planId", obj.value(QLatin1String("planId"))}};
        qInfo() << "[MainWindow] replay of" << obj.value(QLatin1String("planId")).toVariant().toInt() << body;
        ReplayInfo::request(this, body, [this](bool ok, const QJsonValue &reply, const QString &error) {
            onGetReplayInfo(ok, reply, error);
        });
        return;
    }
    if (!m_starter) {
        m_starter = new ZorSubProcess(this);
        connect(m_starter, &ZorSubProcess::setApplicationVisible, this, &MainWindow::onSetApplicationVisible);
        connect(m_starter, &ZorSubProcess::notifySwitchEvaluationPage, this, &MainWindow::onSwitchEvaluationPage);
        connect(m_starter, &ZorSubProcess::notifyReset, this, &MainWindow::onResetClassList);
    }
    m_courseType = obj.value(QLatin1String("course_type")).toVariant().toInt();
    m_gradeType = obj.value(QLatin1String("grade_type")).toVariant().toInt();
    m_planId = obj.value(QLatin1String("planId")).toVariant().toInt();
    qInfo() << "classId:" << m_planId << obj;
    QJsonObject lesson = obj;
    lesson.insert(QStringLiteral("enterRoomUrl"), d.enterRoomUrl);
    lesson.insert(QStringLiteral("host"), d.host);
    m_starter->startClassroom(lesson);
}

void MainWindow::onGetReplayInfo(bool stat, QJsonValue json_value, QString err_msg)
{
    qInfo() << "[MainWindow] replay information" << stat;
    if (!stat) {
        const QString msg = json_value.toObject().value(QLatin1String("msg")).toString();
        qWarning() << "[MainWindow] replay information failed:" << err_msg;
        if (!msg.isEmpty())
            MessageBoxW::showMessage(this, QString(), msg, 1, QStringLiteral("确定"), QString());
        return;
    }
    m_replayShown = true;
    const QJsonObject data = json_value.toObject().value(QLatin1String("data")).toObject();
    const QJsonArray files = ReplayInfo::apply(*Context::instance()->data(), data);
    dropReplayPage();
    m_replay = new ReplayPlayPage(this, 2);
    m_replay->setAttribute(Qt::WA_DeleteOnClose, true);
    connect(m_replay, SIGNAL(roomToCenterSignal(int, QVariant)), this, SLOT(onRoomToCenterSignal(int, QVariant)));
    connect(this, SIGNAL(centerToRoomSignal(int, QVariant)), m_replay, SLOT(onCenterToRoomSignal(int, QVariant)));
    m_page2Layout->addWidget(m_replay);
    // A page that replaces one already shown gets its player too.
    const bool wasShowing = m_stack->currentIndex() == 1;
    if (!wasShowing) {
        m_learn->hide();
        m_stack->setCurrentIndex(1);
    }
    m_replay->initPlayer();
    update();
    QTimer::singleShot(2000, this, [this] { m_learn->resetLastClassId(); });
    if (data.contains(QLatin1String("replayData")) && m_download)
        downloaderReplayData(files);
}

void MainWindow::downloaderReplayData(const QJsonArray &list)
{
    if (m_downloader)
        m_downloader->deleteLater();
    m_downloader = ReplayInfo::startDataDownload(this, list);
    if (m_replay)
        connect(m_downloader, &ReplayDataDownLoader::downloadDataResourse, m_replay, &ReplayPlayPage::onDownloaderResourse);
}

void MainWindow::dropReplayPage()
{
    if (!m_replay)
        return;
    m_replay->hide();
    m_page2Layout->removeWidget(m_replay);
    m_replay->disconnect(this);
    disconnect(this, nullptr, m_replay, nullptr);
    m_replay->deleteLater();
    m_replay = nullptr;
}

void MainWindow::onSwitchEvaluationPage(QJsonObject)
{
    if (!m_learn)
        return;
    qInfo() << "[MainWindow] evaluation of" << m_planId << m_courseType << m_gradeType;
    if (m_courseType != 0)
        return;
    m_lastEvaluation = QJsonObject{{"class_id", m_planId}, {"course_type", m_courseType},
                                   {"grade_type", m_gradeType}, {"evaluateurl_type", 0}};
    qInfo() << m_lastEvaluation;
    m_learn->displayLessonEvaluate(m_lastEvaluation);
}

void MainWindow::onSetApplicationVisible(bool visible)
{
    setVisible(visible);
    if (visible) {
        raise();
        m_learn->reloadClassList();
    }
}

void MainWindow::onResetClassList()
{
    m_learn->resetLastClassId();
}

void MainWindow::onMin()
{
    showMinimized();
}

void MainWindow::onMax()
{
    if (!isMaximized() && size() == QApplication::desktop()->availableGeometry(this).size())
        return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    emit centerToRoomSignal(1, false);
}

void MainWindow::onDoubleClicked()
{
    onMax();
}

void MainWindow::changeScreenState()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
    emit centerToRoomSignal(1, isFullScreen());
}

void MainWindow::onRoomToCenterSignal(int type, QVariant)
{
    if (type == 1)
        changeScreenState();
}

void MainWindow::onMoved(int x, int y)
{
    move(pos() + QPoint(x, y));
}

void MainWindow::updateUi()
{
    m_learn->resize(m_stack->widget(0)->size());
    if (m_replay)
        m_replay->resize(m_stack->widget(1)->size());
}

void MainWindow::onGoBack()
{
    m_replayShown = false;
    if (m_stack->currentIndex() != 0) {
        if (m_replay)
            m_replay->releasePlayer();
        m_stack->setCurrentIndex(0);
        m_learn->reloadClassList();
        m_learn->show();
    }
    dropReplayPage();
    Context::instance()->data()->replaySize = 0;
    update();
}

void MainWindow::testsig(QString text)
{
    qInfo() << "oooooooo" << text;
}

void MainWindow::onClose()
{
    if (MessageBoxW::showMessage(this, QString(), QStringLiteral("确认要退出当前程序？"), 2,
                                 QStringLiteral("确定"), QStringLiteral("取消")) == 1)
        QCoreApplication::quit();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(m_replayShown ? "#00829a" : "#cccccc"));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Only the children this program started, by id; the program itself
    // quits normally.
    if (m_starter && m_starter->child() && m_starter->child()->state() != QProcess::NotRunning) {
        m_starter->child()->terminate();
        if (!m_starter->child()->waitForFinished(1000))
            m_starter->child()->kill();
    }
    zor::win::ChildProcesses::endAll();
    QMainWindow::closeEvent(event);
}

}  // namespace replay
