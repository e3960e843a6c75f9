#include "InClassEvalDialog.h"

#include "DataCenter.h"
#include "EvaluationExPlugin.h"
#include "HybirdPluginManager.h"
#include "MessagingHooks.h"
#include "PixmapButton.h"
#include "QHori.h"
#include "SingleApp.h"
#include "VkPluginManager.h"
#include "WebUI.h"
#include "WebViewManager.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QPointer<InClassEvalDialog> &shown()
{
    static QPointer<InClassEvalDialog> dialog;
    return dialog;
}

}  // namespace

InClassEvalDialog::InClassEvalDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    m_header->installEventFilter(this);

    m_web = new WebViewManager(m_webFrame, nullptr);
    connect(m_web, &WebViewManager::emWebJsMessage, this, &InClassEvalDialog::onHybridMessage);
    m_web->initWebChannel();
    const QString url = getUrl();
    if (urlAllowed(QUrl(url)))
        m_web->load(url);
    else
        qWarning() << "[KX] InClassEvalDialog: the evaluation address is not https on an allowed origin; not loaded";

    const QPixmap normal(QStringLiteral(":manualhelp/img/img/help_close.png"));
    const QPixmap hover(QStringLiteral(":manualhelp/img/img/help_close_hover.png"));
    if (!normal.isNull() && !hover.isNull()) {
        m_close->setNormalPixmap(normal);
        m_close->setPressedPixmap(normal);
        m_close->setHoverPixmap(hover);
    }
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::close);
    m_refresh->hide();

    HybirdPluginManager *commands = HybirdPluginManager::instance();
    connect(commands, SIGNAL(vk_sig_closeWindow()), this, SLOT(close()));
    connect(commands, SIGNAL(vk_sig_sendToWeb(QString, QString, bool, QString, int)), m_web,
            SLOT(onSendHybridMessage(QString, QString, bool, QString, int)));
}

InClassEvalDialog::~InClassEvalDialog()
{
    delete m_web;
}

void InClassEvalDialog::buildForm()
{
    setObjectName(QStringLiteral("InClassEvalDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(kWidth, kHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *panel = new CatalogHorWidget(this);
    panel->setObjectName(QStringLiteral("helpwidget"));
    panel->setMinimumWidth(kWidth);
    panel->setMaximumWidth(kWidth);
    panel->setStyleSheet(QStringLiteral("background-color: rgba(34, 34, 34, 230);"));
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_header = new QFrame(panel);
    m_header->setObjectName(QStringLiteral("headframe"));
    m_header->setFixedSize(kWidth, 32);
    m_header->setStyleSheet(QStringLiteral("background-color: rgb(76, 76, 76);"));
    m_header->setFrameShape(QFrame::StyledPanel);
    m_header->setFrameShadow(QFrame::Raised);
    column->addWidget(m_header);

    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setGeometry(106, 5, 181, 21);
    m_title->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);\nfont-size:12px;"));

    m_close = new PixmapButton(m_header);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setGeometry(400, 10, 20, 20);
    m_close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_close->setMinimumSize(20, 20);
    m_close->setSizeIncrement(20, 20);

    m_refresh = new PixmapButton(m_header);
    m_refresh->setObjectName(QStringLiteral("RefreshButton"));
    m_refresh->setGeometry(370, 10, 14, 14);

    m_webFrame = new QFrame(panel);
    m_webFrame->setObjectName(QStringLiteral("webframe"));
    m_webFrame->setFixedSize(kWidth, 240);
    m_webFrame->setFrameShape(QFrame::StyledPanel);
    m_webFrame->setFrameShadow(QFrame::Raised);
    column->addWidget(m_webFrame);

    QMetaObject::connectSlotsByName(this);
}

QUrl InClassEvalDialog::buildUrl(const QString &base, const QString &token, const QString &uid, int planId)
{
    QUrl url(base, QUrl::StrictMode);
    QUrlQuery query(url);
    // Values go in already percent-encoded, so "&", "=", "+" and blanks in
    // them cannot change the query's shape.
    auto add = [&query](const char *key, const QString &value) {
        query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("token", token);
    add("channel", QStringLiteral("re_zor"));
    add("appType", QStringLiteral("PC"));
    add("uuid", uid);
    add("AppverCode", QString::fromLatin1(SingleApp::appVersion()));
    add("markId", QString::number(planId));
    url.setQuery(query);
    return url;
}

QString InClassEvalDialog::getUrl()
{
    DataCenter *data = DataCenter::instance();
    const QUrl url = buildUrl(data->classEvaluationUrl(), data->token(), data->uid(), data->planId());
    // The token stays out of the log.
    QUrl shownUrl = url;
    QUrlQuery shownQuery(shownUrl);
    shownQuery.removeAllQueryItems(QStringLiteral("token"));
    shownUrl.setQuery(shownQuery);
    qDebug().noquote() << "InClassEvalDialog::getUrl url:" << shownUrl.toString(QUrl::FullyEncoded);
    return url.toString(QUrl::FullyEncoded);
}

bool InClassEvalDialog::urlAllowed(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
           && VkPluginManager::instance()->allowList().allows(url);
}

InClassEvalDialog *InClassEvalDialog::current()
{
    return shown();
}

bool InClassEvalDialog::runOver(QWidget *window)
{
    if (InClassEvalDialog *old = shown()) {
        old->close();
        delete old;
    }
    const QString url = getUrl();
    if (!urlAllowed(QUrl(url))) {
        qWarning() << "[KX] class evaluation not shown: its address is not https on an allowed origin";
        return false;
    }
    auto *dialog = new InClassEvalDialog(window);
    shown() = dialog;
    QPointer<InClassEvalDialog> guard(dialog);
    connect(EvaluationExPlugin::instance(), &EvaluationExPlugin::sigCloseEvaltuationDlg, dialog, [guard] {
        MessagingHooks::instance().showToast(QStringLiteral("感谢您的参与"), MessagingHooks::TipSuccess, 1000);
        if (guard)
            guard->close();
    });
    if (window) {
        QRect r = dialog->geometry();
        r.moveCenter(window->geometry().center());
        dialog->move(r.topLeft());
    }
    dialog->exec();
    return true;
}

void InClassEvalDialog::onClose()
{
    close();
}

void InClassEvalDialog::onRefresh()
{
    if (m_web)
        m_web->reload();
}

void InClassEvalDialog::onHybridMessage(const QByteArray &message)
{
    Q_UNUSED(message)
}

bool InClassEvalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_header)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent *>(event)->pos();
        m_dragX = p.x();
        m_dragY = p.y();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragX = 0;
        m_dragY = 0;
        return true;
    case QEvent::MouseMove: {
        if (m_dragX == 0 && m_dragY == 0)
            return true;
        const QPoint p = static_cast<QMouseEvent *>(event)->pos();
        setGeometry(geometry().translated(p.x() - m_dragX, p.y() - m_dragY));
        return true;
    }
    default:
        return false;
    }
}
