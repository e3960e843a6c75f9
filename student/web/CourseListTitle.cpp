#include "CourseListTitle.h"

#include "Context.h"
#include "NetworkHelper.h"
#include "ServiceUrl.h"
#include "SystemMenu.h"
#include "WebMainWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>

using zor::network::NetworkHelper;

CourseListTitle::CourseListTitle(QWidget *parent) : TitleBaseWidget(parent)
{
    m_appTitle = new QLabel(this);
    m_appTitle->setObjectName(QStringLiteral("appTitle"));
    m_appTitle->setFixedSize(137, 24);
    m_menuButton = makeButton("l_menu", QStringLiteral("菜单"));
    m_detectButton = makeButton("l_detect", QStringLiteral("设备检测"));
    m_uploadButton = new QPushButton(QStringLiteral("上传日志"), this);
    m_uploadButton->setFixedSize(60, 20);
    m_uploadButton->setCursor(Qt::PointingHandCursor);
    m_uploadButton->setStyleSheet(QStringLiteral(
        "QPushButton{color:#FFFFFF;font-size:12px;background:rgba(72,72,72,1);border:none;}"
        "QPushButton:hover,QPushButton:pressed{background:rgba(100,100,100,1);}"));
    m_uploadButton->hide();

    m_layout->addSpacing(24);
    m_layout->addWidget(m_appTitle);
    m_layout->addStretch();
    m_layout->addSpacing(10);
    m_layout->addSpacing(10);
    m_layout->addSpacing(90);
    m_layout->addWidget(m_uploadButton);
    m_layout->addSpacing(10);
    for (QPushButton *b : {m_detectButton, m_refreshButton, m_menuButton, m_minButton, m_maxButton, m_closeButton})
        m_layout->addWidget(b);

    m_uploader = std::make_unique<QProcess>();
    // Nobody reads the uploader's output: keep its pipes from filling up.
    m_uploader->setStandardOutputFile(QProcess::nullDevice());
    m_uploader->setStandardErrorFile(QProcess::nullDevice());

    connect(m_minButton, &QPushButton::clicked, this, &CourseListTitle::vk_sig_minWindow);
    connect(m_maxButton, &QPushButton::clicked, this, &CourseListTitle::vk_sig_maxWindow);
    connect(m_closeButton, &QPushButton::clicked, this, &CourseListTitle::vk_sig_closeWindow);
    connect(m_refreshButton, &QPushButton::clicked, this, &CourseListTitle::onRefresh);
    connect(m_menuButton, &QPushButton::clicked, this, &CourseListTitle::onShowMenu);
    connect(m_detectButton, &QPushButton::clicked, this, &CourseListTitle::onDevevSelectDialg);
    connect(m_uploadButton, &QPushButton::clicked, this, &CourseListTitle::onUploadLog);
}

CourseListTitle::~CourseListTitle()
{
    // A running upload finishes on its own; the process object must not
    // outlive us still attached to it.
    if (m_uploader && m_uploader->state() != QProcess::NotRunning)
        m_uploader->waitForFinished(3000);
}

void CourseListTitle::setUploadButtonVisible(bool visible) { m_uploadButton->setVisible(visible); }

void CourseListTitle::onRefresh() { emit vk_sig_refresh(); }
void CourseListTitle::onDevevSelectDialg() { emit vk_sig_deviceMonitor(); }

void CourseListTitle::onShowMenu()
{
    auto *menu = new SystemMenu(nullptr);
    const QPoint at(m_menuButton->x() + m_menuButton->width() / 2 - menu->width() + 38,
                    m_menuButton->y() + m_menuButton->height() / 2);
    menu->popupAt(mapToGlobal(at));
}

void CourseListTitle::onUploadLog()
{
    if (WebMainWindow *window = WebMainWindow::mainWindow())
        window->showLogUploadingHint(QStringLiteral("日志上传中"));
    if (m_uploader->state() != QProcess::NotRunning)
        return;

    const ContextData *record = Context::instance()->data();
    const QUrl url(record->getUploadConfigUrl);
    if (!ServiceUrl::isServiceHttps(url)) {
        // The credentials go to the service only; the uploader still starts,
        // with an empty configuration, as after a failed request.
        qWarning() << "[CourseListTitle][onUploadLog] upload configuration address is not https on the service host";
        QMetaObject::invokeMethod(this, [this] {
            onUploadInfoResult(false, QJsonValue(), QStringLiteral("not a service address"));
        }, Qt::QueuedConnection);
        return;
    }
    auto *helper = new NetworkHelper(this, QString());
    connect(helper, &NetworkHelper::httpFinished, this, &CourseListTitle::onUploadInfoResult);
    // The headers belong to this request alone.
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("token", record->token.toUtf8());
    request.setRawHeader("channel", "re_zor");
    request.setRawHeader("UUId", record->uid.toUtf8());
    request.setRawHeader("timestamp", QByteArray::number(QDateTime::currentSecsSinceEpoch()));
    const QByteArray body = QJsonDocument(QJsonObject()).toJson(QJsonDocument::Compact);
    qInfo().noquote() << "HttpRequestInterface" << url.toString(QUrl::RemoveQuery) << QString::fromUtf8(body);
    helper->post(request, body, true, 5000);
}

QJsonObject CourseListTitle::uploaderInput(const QJsonValue &reply)
{
    const ContextData *record = Context::instance()->data();
    return QJsonObject{
        {QStringLiteral("data"), reply.toObject().value(QStringLiteral("data")).toObject()},
        {QStringLiteral("logPath"), QDir::homePath() + QStringLiteral("/zor_kx_student/logs/")},
        {QStringLiteral("logName"), QFileInfo(record->logFileName).fileName()},
        {QStringLiteral("markId"), record->userId},
    };
}

QString CourseListTitle::uploaderPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/KXUploader"); }

void CourseListTitle::onUploadInfoResult(bool stat, QJsonValue jsonValue, QString errMsg)
{
    if (!jsonValue.isObject())
        qInfo() << "msg is empty";
    if (!stat)
        qWarning().noquote() << "[CourseListTitle][onUploadInfoResult] no upload configuration:" << errMsg;
    if (m_uploader->state() == QProcess::NotRunning) {
        const QByteArray input = QJsonDocument(uploaderInput(jsonValue)).toJson(QJsonDocument::Compact);
        // The configuration travels on standard input only: never on the
        // command line, never in the log.
        m_uploader->start(uploaderPath(), QStringList(), QIODevice::ReadWrite);
        m_uploader->write(input);
        m_uploader->closeWriteChannel();
        qInfo().noquote() << "[CourseListTitle][onUploadInfoResult] uploader started:" << uploaderPath();
    } else {
        qInfo() << "[CourseListTitle][onUploadInfoResult] uploader still running; not started again";
    }
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
}
