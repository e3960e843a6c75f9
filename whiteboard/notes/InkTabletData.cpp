#include "InkTabletData.h"

#include "Context.h"
#include "IrcMessageManager.h"
#include "NoteScribbleManager.h"
#include "NotesHooks.h"
#include "PageManagerEx.h"
#include "RecordDataManager.h"
#include "SingleApp.h"
#include "Utils.h"

#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>
#include <QWidget>

InkTabletData::InkTabletData(QObject *parent) : QObject(parent)
{
    init();
}

InkTabletData::~InkTabletData()
{
    InkTabletExtersion *ext = InkTabletExtersion::instance();
    disconnect(ext, nullptr, this, nullptr);
    disconnect(this, &InkTabletData::notifyInkTabletStatus, nullptr, nullptr);
    ext->stopInkTablet();
    ext->releaseInkTablet();
}

void InkTabletData::init()
{
    qRegisterMetaType<inkt::DeviceStatus>("inkt::DeviceStatus");
    qRegisterMetaType<inkt::PenStatus>("inkt::PenStatus");
    InkTabletExtersion *ext = InkTabletExtersion::instance();
    if (!ext->initInkTabletSDK())
        return;  // no pen this lesson: nothing is connected
    m_connected = true;
    connect(ext, &InkTabletExtersion::inkTabletStatusSignal, this, &InkTabletData::onRecInkTabletConnStatus);
    connect(ext, &InkTabletExtersion::smartPenStateSignal, this, &InkTabletData::onRecSmartPenStatus);
    connect(ext, &InkTabletExtersion::smartPenPointSignal, this, &InkTabletData::onRecSmartPenPointMsg);
    connect(ext, &InkTabletExtersion::inkTabletSize, this, &InkTabletData::onRecInkTabletSize);
    connect(this, &InkTabletData::notifyInkTabletStatus, NoteScribbleManager::instance(),
            &NoteScribbleManager::onInkTabletConnectStatus);
    readDeviceInfo();
}

void InkTabletData::readDeviceInfo()
{
    const inkt::DeviceInfo info = InkTabletExtersion::instance()->getDeviceInfo();
    m_infoName = QString::fromUtf8(info.deviceName.c_str());
    qDebug() << "InkTabletData device info" << info.boardWidth << info.boardHeight << m_infoName;
    orient(info.boardWidth, info.boardHeight);
}

// Course mode uses the tablet as it lies; note mode turns it a quarter turn.
void InkTabletData::orient(uint boardWidth, uint boardHeight)
{
    if (m_courseMode) {
        m_width = boardWidth;
        m_height = boardHeight;
    } else {
        m_width = boardHeight;
        m_height = boardWidth;
    }
}

void InkTabletData::setWriteToCourse(bool toCourse)
{
    m_courseMode = toCourse;
    readDeviceInfo();
    qDebug() << "InkTabletData::setWriteToCourse" << toCourse << m_width << m_height;
}

void InkTabletData::onRecInkTabletSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    qDebug() << "InkTabletData::onRecInkTabletSize" << w << h;
    orient(uint(w), uint(h));
}

void InkTabletData::onRecSmartPenStatus(inkt::PenStatus penState)
{
    m_penPhase = -1;
    if (penState == 1 || penState == 2)
        m_penPhase = 2;
    else if (penState == 3)
        m_penPhase = 0;
}

void InkTabletData::onRecInkTabletConnStatus(inkt::DeviceStatus deviceStatus, QString deviceName)
{
    int s = int(deviceStatus);
    if (s < 0 || s > 3)
        s = -1;
    qDebug() << "InkTabletData::onRecInkTabletConnStatus" << deviceName << s;
    if (s == m_lastDeviceStatus)
        return;
    m_lastDeviceStatus = s;
    // That model reports a working link as 1.
    if (deviceName.contains(QLatin1String("J7E")) && s == 1)
        s = 2;
    emit notifyInkTabletStatus(s);
    m_lastReportedStatus = s;
    m_deviceName = deviceName;
    upLoadWriteInfo(s, deviceName, 1);
}

// A zero tablet size would divide by zero: such points are dropped, and that
// is said once until a size arrives.
bool InkTabletData::sizeKnown()
{
    if (m_width != 0 && m_height != 0) {
        m_zeroSizeLogged = false;
        return true;
    }
    if (!m_zeroSizeLogged) {
        qWarning() << "InkTabletData: tablet size unknown (" << m_width << "x" << m_height << "); pen points dropped";
        m_zeroSizeLogged = true;
    }
    return false;
}

void InkTabletData::onRecSmartPenPointMsg(int x, int y)
{
    if (!sizeKnown())
        return;
    if (m_courseMode)
        handleCoursePoint(x, y);
    else
        handleNotePoint(x, y);
}

void InkTabletData::handleNotePoint(int x, int y)
{
    const qint64 W = m_width, H = m_height;
    // The pen lifted at a tablet corner: skipped, the next point ends the stroke.
    if (m_penPhase == 2 && (y == 0 || y == W) && (x == 0 || x == H))
        return;
    const float fx = float(W - y) / float(W);
    const float fy = float(x) / float(H);
    NoteScribbleManager::instance()->handleSmartPenPoint(m_penPhase, fx, fy);
    if (!m_firstWriteReported) {
        upLoadWriteInfo(m_lastReportedStatus, m_deviceName, 2);
        m_firstWriteReported = true;
    }
    phaseStep();
}

void InkTabletData::handleCoursePoint(int x, int y)
{
    if (uint(x) > m_width - 1 || uint(y) > m_height - 1)
        return;
    NotesHooks &hooks = NotesHooks::instance();
    hooks.selectPenTool();
    PageManagerEx *pages = PageManagerEx::instance();
    const QSize size = pages->getQuickWidgetSize();
    const int bx = int(float(x) / float(m_width) * float(size.width()));
    const int by = int(float(y) / float(m_height) * float(size.height()));
    if (m_penPhase != -1) {
        hooks.selectPenTool();
        pages->onHandWriteData(m_penPhase, bx, by);
    }
    if (m_penPhase == 2 && x == 0 && y == 0)
        return;
    if (QWidget *view = pages->quickWidget()) {
        // Only X11 lets a program move the pointer; elsewhere it stays put.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QCursor::setPos(view->mapToGlobal(QPoint(bx, by)));
        } else {
            static bool said = false;
            if (!said) {
                qInfo() << "InkTabletData: the pointer follows the pen only on X11, not on"
                        << QGuiApplication::platformName();
                said = true;
            }
        }
    }
    phaseStep();
}

void InkTabletData::phaseStep()
{
    if (m_penPhase == 0) {
        qDebug() << "NoteController::onRecSmartPenPointMsg" << m_penPhase;
        m_penPhase = 1;
    } else if (m_penPhase == 2) {
        m_penPhase = -1;
    }
}

QJsonObject InkTabletData::reportBase() const
{
    const ContextRecord &c = Context::instance()->data();
    return QJsonObject{
        {"app", "ZorLiveApp_1v1_student"},
        {"lid", c.planId},
        {"utype", "student"},
        {"category", 0},
        {"status", IrcMessageManager::instance()->getLiveStatus()},
        {"os", Utils::osName()},
        {"code", 4003},
        {"module", "scribble"},
        {"cv", QString::fromLatin1(SingleApp::appVersion())},
        {"guid", Utils::createUuid()},
        {"opt", "useropt"},
        {"osv", Utils::osVersion()},
        {"platform", 1},
        {"time", QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz ddd"))},
        {"uid", c.studentId},
        {"uname", c.userName},
    };
}

QString InkTabletData::logUrl()
{
    QString host = NotesHooks::instance().serviceHost().trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    const QUrl base(host);
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty())
        return QString();
    return host + QLatin1String(kLogPath);
}

void InkTabletData::post(const QJsonObject &body)
{
    const QString url = logUrl();
    if (url.isEmpty()) {
        qWarning() << "InkTabletData: pen report not sent: the service has no https address";
        return;
    }
    RecordDataManager::instance()->upLoadData(url, body, QString::fromLatin1(kLogTag));
}

void InkTabletData::upLoadWriteInfo(int status, QString deviceName, int type)
{
    if (!m_uploadArmed) {
        m_uploadArmed = true;
        return;
    }
    qDebug() << "InkTabletData::upLoadWriteInfo" << status << deviceName
             << "liveStatus:" << IrcMessageManager::instance()->getLiveStatus();
    QJsonObject o = reportBase();
    if (status >= 3)
        return;
    if (type == 1) {
        o.insert("pen_model", QStringLiteral("open_model=robot") + deviceName);
        o.insert("pen_link", "pen_link=ture");
        o.insert("subopt", "pen_link");
        post(o);
        if (status == 2) {
            o.insert("pen_active", "pen_active=true");
            o.insert("subopt", "pen_active");
            post(o);
        }
    } else if (type == 2) {
        o.insert("note_used", "note_used=true");
        o.insert("subopt", "pen_writing");
        post(o);
    }
}
