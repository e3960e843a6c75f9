#include "TopSettingWidget.h"

#include "ChildProcesses.h"
#include "DataCenter.h"
#include "HeadVideoWidget.h"
#include "InfoInClass.h"
#include "ManualHelpDialog.h"
#include "MainWindowHooks.h"
#include "NetworkHelper.h"
#include "PixmapButton.h"
#include "PublishManage.h"
#include "QHori.h"
#include "QxToast.h"
#include "SingleApp.h"
#include "StuMainWindow.h"
#include "StyledMessageBox.h"
#include "TopSettingManager.h"
#include "Utils.h"
#include "WinCompat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using zor::network::NetworkHelper;

namespace {

constexpr unsigned kTaskbarLockMessage = 0x0400 + 442;  // WM_USER + 442

void sendTaskbarLock(quintptr on)
{
    zor::win::sendMessage(zor::win::findWindow("Shell_TrayWnd", ""), kTaskbarLockMessage, on, 0);
}

// Keeps a top-level window above the others. The hint goes to
// the native window as it is: QWidget::setWindowFlags would hide a shown
// window and make it again. On X11 Qt asks the window manager for the
// "above" state (_NET_WM_STATE_ABOVE), at once or when the window is mapped.
void keepAbove(QWidget *window)
{
    const Qt::WindowFlags now = window->windowFlags();
    const Qt::WindowFlags wanted = now | Qt::WindowStaysOnTopHint;
    if (wanted == now)
        return;
    window->overrideWindowFlags(wanted);
    if (QWindow *native = window->windowHandle())
        native->setFlags(wanted);
}

SingleApp *classroomApp()
{
    return qobject_cast<SingleApp *>(QCoreApplication::instance());
}

// The session headers the upload and page-turn requests carry, set on the
// request itself so they go with it alone.
QNetworkRequest serviceRequest(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("token", DataCenter::instance()->token().toUtf8());
    request.setRawHeader("channel", "re_zor");
    return request;
}

}  // namespace

std::function<int()> &TopSettingWidget::askLeave()
{
    static std::function<int()> ask = [] {
        return StyledMessageBox::showMessage(QStringLiteral("提示"), QStringLiteral("是否确定退出教室？"), 6,
                                             QStringLiteral("取消"), QStringLiteral("确定"), QString());
    };
    return ask;
}

std::function<void()> &TopSettingWidget::leaveRoom()
{
    static std::function<void()> leave = [] {
        if (SingleApp *app = classroomApp())
            app->leaveRoom(QJsonObject());
    };
    return leave;
}

QString &TopSettingWidget::uploaderProgram()
{
    static QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/KXUploader");
    return path;
}

TopSettingWidget::TopSettingWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    if (QWidget *p = parentWidget()) {
        delete p->layout();
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addStretch(1);
        l->addWidget(this);
    }

    setButtonPixmap(m_closeBtn, QPixmap(QStringLiteral(":/setting/close.png")));
    m_closeBtn->setToolTip(QStringLiteral("关闭"));
    connect(m_closeBtn, &QPushButton::clicked, this, &TopSettingWidget::onClose);
    setButtonPixmap(m_minimizeBtn, QPixmap(QStringLiteral(":/setting/minimize.png")));
    m_minimizeBtn->setToolTip(QStringLiteral("最小化"));
    connect(m_minimizeBtn, &QPushButton::clicked, this, &TopSettingWidget::onMinimize);

    processLockMode(Utils::lockMode());

    setButtonPixmap(m_settingBtn, QPixmap(QStringLiteral(":/setting/set.png")));
    m_settingBtn->setToolTip(QStringLiteral("设置"));
    connect(m_settingBtn, &QPushButton::clicked, this, &TopSettingWidget::onSetting);

    m_labelInfo->setPixmap(QPixmap(QStringLiteral(":/setting/stu_device_green.png")));
    m_labelInfo->setScaledContents(true);
    m_labelInfo->installEventFilter(this);

    InfoInClass *panel = InfoInClass::instance();
    connect(panel, &InfoInClass::cpuStatus, this, &TopSettingWidget::updataLabelColor);
    panel->setParent(StuMainWindow::instance());
    panel->hide();

    connect(PublishManage::instance(), &PublishManage::audioVolumeChanged, this,
            &TopSettingWidget::audioVolumeChanged);
    connect(m_manualHelpBtn, &QPushButton::clicked, this, &TopSettingWidget::onManualHelpClicked);
    m_helpDialog = new ManualHelpDialog;
    m_helpDialog->setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint
                                 | Qt::WindowStaysOnTopHint);
    connect(m_horiSwitch, SIGNAL(toggled(bool)), this, SLOT(onHoriSwitchToggled(bool)));
    m_horiSwitch->setToolTip(QStringLiteral("护眼模式"));

    m_uploader = new QProcess;
    connect(m_uploader, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this](int code) {
        zor::win::ChildProcesses::remove(m_uploaderPid);
        m_uploaderPid = 0;
        qDebug() << "uploader finished with" << code;
    });
}

ManualHelpDialog *TopSettingWidget::helpDialog() const
{
    return m_helpDialog;
}

TopSettingWidget::~TopSettingWidget()
{
    // The help dialog has no parent: it goes with the top bar.
    delete m_helpDialog.data();
}

void TopSettingWidget::buildForm()
{
    setObjectName(QStringLiteral("TopSettingWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(372, 46);
    setMinimumSize(320, 40);
    setMaximumSize(372, 46);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto *h = new QHBoxLayout(this);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    auto fixed = [h](int w, int hh) { h->addItem(new QSpacerItem(w, hh, QSizePolicy::Fixed, QSizePolicy::Minimum)); };

    h->addItem(new QSpacerItem(29, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_manualHelpBtn = new QPushButton(QStringLiteral("上传日志"), this);
    m_manualHelpBtn->setObjectName(QStringLiteral("manualHelpBtn"));
    m_manualHelpBtn->setMinimumSize(60, 20);
    m_manualHelpBtn->setMaximumSize(60, 17);
    m_manualHelpBtn->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;font-size:12px;background-color:rgba(72,72,72,1);border:none;}"
        "QPushButton:hover,QPushButton:pressed{background-color:rgba(100,100,100,1);}"));
    h->addWidget(m_manualHelpBtn);
    fixed(10, 19);
    m_horiSwitch = new QSwitchButton(this);
    m_horiSwitch->setObjectName(QStringLiteral("horiSwitch"));
    m_horiSwitch->setMinimumSize(36, 18);
    m_horiSwitch->setMaximumSize(36, 16);
    h->addWidget(m_horiSwitch);
    fixed(9, 19);
    auto *separator = new QWidget(this);
    separator->setObjectName(QStringLiteral("widget"));
    separator->setFixedSize(1, 12);
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("background-color: rgb(0,0, 0)"));
    h->addWidget(separator);
    fixed(9, 19);
    m_refreshBtn = new QPushButton(this);
    m_refreshBtn->setObjectName(QStringLiteral("pushButton"));
    m_refreshBtn->setFixedSize(20, 20);
    m_refreshBtn->setFlat(true);
    m_refreshBtn->setToolTip(QStringLiteral("刷新教室"));
    m_refreshBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/reload.png);}QPushButton:hover{border-image:url(:/reload.png)}"
        "QPushButton:pressed{border-image:url(:/reload.png)}"));
    connect(m_refreshBtn, &QPushButton::clicked, this, &TopSettingWidget::on_pushButton_clicked);
    h->addWidget(m_refreshBtn);
    h->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labelInfo = new QLabel(this);
    m_labelInfo->setObjectName(QStringLiteral("labelInfo"));
    m_labelInfo->setFixedSize(18, 18);
    h->addWidget(m_labelInfo);
    auto pixButton = [this, h](const char *name) {
        auto *b = new PixmapButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(24, 24);
        b->setText(QStringLiteral("..."));
        h->addWidget(b);
        return b;
    };
    fixed(8, 20);
    m_settingBtn = pixButton("settingBtn");
    fixed(8, 20);
    m_minimizeBtn = pixButton("minimizeBtn");
    fixed(8, 19);
    m_closeBtn = pixButton("closeBtn");
    fixed(14, 19);
}

void TopSettingWidget::setButtonPixmap(PixmapButton *button, const QPixmap &pixmap)
{
    if (!button || pixmap.isNull())
        return;
    const QPixmap dim = Utils::alphaPixmap(pixmap, 200);
    button->setNormalPixmap(dim);
    button->setPressedPixmap(dim);
    button->setHoverPixmap(pixmap);
}

QWidget *TopSettingWidget::toastParent()
{
    return MainWindowHooks::instance().pageQuickWidget();
}

void TopSettingWidget::setEyeSwitchOn()
{
    m_horiSwitch->setToggle(true);
}

void TopSettingWidget::processLockMode(bool lockMode)
{
    qDebug() << "processLockMode lockMode:" << lockMode;
    m_minimizeBtn->setVisible(!lockMode);
    if (StuMainWindow *w = StuMainWindow::instance())
        keepAbove(w->window());  // above the others whether locked or not
    sendTaskbarLock(lockMode ? 1 : 0);
}

void TopSettingWidget::onClose()
{
    emit sendLog(QStringLiteral("close"));
    onManualHelpClicked();
    const int result = askLeave()();
    // Only "确定" leaves; "取消" and closing the box any other way stay in
    // the classroom.
    if (result != StyledMessageBox::Button2)
        return;
    emit closeSignal();
    const int count = DataCenter::instance()->turnPageCount();
    if (SingleApp *app = classroomApp())
        app->writeTurnPageCount(count);
    if (count > 0)
        uploadTurnPageCount(DataCenter::instance()->planId(), count);
    TopSettingManager::instance()->outRoomRequest();
    sendTaskbarLock(0);
    QTimer::singleShot(1000, this, [] { leaveRoom()(); });
}

void TopSettingWidget::onManualHelpClicked()
{
    QxToast::showToast(toastParent(), QStringLiteral("日志正在上传"), QString(), 2000);
    if (m_uploader->state() != QProcess::NotRunning)
        return;
    requestUploadInfo();
}

void TopSettingWidget::requestUploadInfo()
{
    const QString url = DataCenter::instance()->uploadConfigUrl();
    qDebug() << "HttpRequestInterface" << url << "{}";
    // The request carries the session token: only to the service over https.
    if (!NetworkHelper::isSecureServiceUrl(url)) {
        qWarning() << "upload configuration not asked: no secure service address" << QUrl(url).host();
        onUploadInfoResult(false, QJsonValue(), QStringLiteral("no secure service address"));
        return;
    }
    auto *helper = new NetworkHelper(this, QString());
    connect(helper, &NetworkHelper::httpFinished, this, &TopSettingWidget::onUploadInfoResult);
    QNetworkRequest request = serviceRequest(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("UUId", DataCenter::instance()->uid().toUtf8());
    request.setRawHeader("timestamp", QByteArray::number(QDateTime::currentSecsSinceEpoch()));
    // The reply (the upload configuration) stays out of the log.
    helper->post(request, QByteArrayLiteral("{}"), false, 5000);
}

QJsonObject TopSettingWidget::uploaderArgument(const QJsonValue &reply)
{
    return QJsonObject{
        {"data", reply.toObject().value("data").toObject()},
        {"logPath", QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/logs/"},
        {"logName", DataCenter::instance()->logPath()},
        {"markId", DataCenter::instance()->planId()},
    };
}

void TopSettingWidget::onUploadInfoResult(bool stat, QJsonValue jsonValue, QString errMsg)
{
    Q_UNUSED(stat)
    Q_UNUSED(errMsg)
    qDebug() << "uploadLogFile";
    startUploader(QString::fromUtf8(QJsonDocument(uploaderArgument(jsonValue)).toJson(QJsonDocument::Compact)));
}

void TopSettingWidget::startUploader(const QString &arg)
{
    if (m_uploader->state() != QProcess::NotRunning)
        return;
    // The configuration names the upload address and its credentials: it goes
    // on the uploader's standard input, never on its command line or in a log.
    const QString program = uploaderProgram();
    m_uploader->setWorkingDirectory(QCoreApplication::applicationDirPath());
    qDebug() << "download args: " << program << "(argument object on standard input," << arg.size() << "bytes)";
    m_uploader->start(program, QStringList(), QIODevice::ReadWrite);
    if (!m_uploader->waitForStarted(3000)) {
        qWarning() << "uploader could not be started:" << m_uploader->errorString();
        return;
    }
    m_uploaderPid = m_uploader->processId();
    zor::win::ChildProcesses::add(m_uploaderPid, QStringLiteral("KXUploader"));
    m_uploader->write(arg.toUtf8());
    m_uploader->closeWriteChannel();
}

void TopSettingWidget::uploadTurnPageCount(int markId, int count)
{
    const QByteArray body = QJsonDocument(QJsonObject{
                                              {"content", QString::number(count)},
                                              {"markId", QString::number(markId)},
                                              {"type", "pageTurn"},
                                          })
                                .toJson(QJsonDocument::Compact);
    SingleApp *app = classroomApp();
    const QString url = app ? app->olMaiDianUrl() : QString();
    if (!NetworkHelper::isSecureServiceUrl(url)) {
        qWarning() << "page-turn report not sent: no secure service address" << QUrl(url).host();
        return;
    }
    auto *helper = new NetworkHelper(this, QString());
    connect(helper, &NetworkHelper::httpFinished, this, &TopSettingWidget::onUploadTurnPageCountResult);
    QNetworkRequest request = serviceRequest(url);
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("appType", "PC");
    helper->post(request, body, false, 5000);
}

void TopSettingWidget::onUploadTurnPageCountResult(bool stat, QJsonValue jsonValue, QString errMsg)
{
    qDebug() << "TopSettingWidget::onUploadTurnPageCountResult" << stat
             << QJsonDocument(jsonValue.toObject()).toJson(QJsonDocument::Compact) << errMsg;
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
}

void TopSettingWidget::onHoriSwitchToggled(bool bChecked)
{
    if (bChecked)
        QxToast::showToast(toastParent(), QStringLiteral("护眼模式已开启"), QStringLiteral(":/setting/ic_eye_on.png"), 2000);
    else
        QxToast::showToast(toastParent(), QStringLiteral("护眼模式已关闭"), QStringLiteral(":/setting/ic_eye_off.png"), 2000);
    QHoriManager::instance()->setEyeProtection(bChecked);
    writeEyeModelConfig(bChecked);
}

void TopSettingWidget::writeEyeModelConfig(bool on)
{
    QString home;
    if (!Utils::getHomeDir(home)) {
        qDebug() << "void __thiscall TopSettingWidget::writeEyeModelConfig(bool)" << "SystemSetting::restore"
                 << "getHomeDir failed.";
        return;
    }
    // The student program writes the same key: stored under the spelling the
    // file already has, as UTF-8 like the rest of the file.
    if (!Utils::writeSetting(QStringLiteral("eyeModel"), QStringLiteral("UserModel"),
                             on ? QStringLiteral("open") : QStringLiteral("close")))
        qWarning() << "eye mode setting not written to" << home + QStringLiteral("/setting.ini");
}

void TopSettingWidget::updataLabelColor(int status)
{
    static const char *const images[] = {":/setting/stu_device_green.png", ":/setting/stu_device_yellow.png",
                                         ":/setting/stu_device_red.png"};
    if (status < 1 || status > 3)
        return;
    m_labelInfo->setPixmap(QPixmap(QLatin1String(images[status - 1])));
    m_labelInfo->setScaledContents(true);
    m_labelInfo->setProperty("deviceLevel", status);
}

bool TopSettingWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_labelInfo) {
        InfoInClass *panel = InfoInClass::instance();
        if (event->type() == QEvent::Enter) {
            panel->show();
            QPoint at = m_labelInfo->mapToGlobal(QPoint(0, 25)) - QPoint(panel->width() / 2, 0);
            if (QWidget *p = panel->parentWidget())
                at = p->mapFromGlobal(at);
            panel->move(at);
            panel->raise();
            return true;
        }
        if (event->type() == QEvent::Leave) {
            panel->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TopSettingWidget::onMinimize()
{
    if (StuMainWindow *w = StuMainWindow::instance())
        w->setWindowState(Qt::WindowMinimized);
    emit sendLog(QStringLiteral("minmun"));
}

void TopSettingWidget::onSetting()
{
    qDebug() << "void __thiscall TopSettingWidget::onSetting(void)";
    MainWindowHooks::instance().mediaDeviceExecCentered();
}

void TopSettingWidget::on_pushButton_clicked(bool)
{
    emit sigRefresh();
}

void TopSettingWidget::audioVolumeChanged(uint, uint) {}

void TopSettingWidget::generateRecordResult(bool)
{
    if (SingleApp *app = classroomApp())
        app->leaveRoom(QJsonObject{{"evaluationUrl", ""}});
}
