#include "PrivacyDialog.h"

#include "Context.h"
#include "ServiceUrl.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

PrivacyDialog::PrivacyDialog(int type, QWidget *parent) : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("PrivacyDialog"));
    resize(364, 524);
    setWindowTitle(QStringLiteral("澄溪1对1学生版"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_bar = new QLabel(this);
    m_bar->setGeometry(0, 0, 364, 40);
    m_bar->setStyleSheet(QStringLiteral("background-color: rgb(229, 229, 229);"));
    m_close = new QPushButton(m_bar);
    m_close->setObjectName(QStringLiteral("pushButton"));
    m_close->setGeometry(336, 8, 20, 20);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-radius:10px;border-image:url(res/login/nav_ic_close_normal.png);}"
        "QPushButton:hover{border-image:url(res/login/nav_ic_close_hover.png);}"));

    m_container = new QWidget(this);
    m_container->setGeometry(32, 54, 300, 435);
    m_view = new QWebEngineView(m_container);
    m_view->setGeometry(0, 0, 300, 435);
    // The page is a document to read: no bridge, no pop-ups, no access to
    // local files, every permission refused.
    QWebEnginePage *page = m_view->page();
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    connect(page, &QWebEnginePage::featurePermissionRequested, page,
            [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });

    const ContextData *record = Context::instance()->data();
    const QUrl url(type == 4 ? record->useragreementUrl : record->privacyagreementUrl);
    if (ServiceUrl::isServiceHttps(url)) {
        m_documentUrl = url;
        m_view->load(url);
    } else {
        qWarning() << "[PrivacyDialog] agreement address is not https on the service host; not loaded";
    }
    QMetaObject::connectSlotsByName(this);
}

void PrivacyDialog::on_pushButton_clicked(bool)
{
    emit sigClosed();
    close();
}
