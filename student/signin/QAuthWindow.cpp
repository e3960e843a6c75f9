#include "QAuthWindow.h"

#include "LoginDialog.h"
#include "QCiperAuthWindow.h"
#include "SessionDispatcher.h"
#include "SigninHooks.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>

QAuthWindow::QAuthWindow(QWidget *parent, SessionDispatcher *dispatcher, std::unique_ptr<PasswordVault> vault)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("authCentral"));
    central->setStyleSheet(QStringLiteral("#authCentral{background:#F5F6F8;}"));
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_login = new LoginDialog(central, dispatcher, std::move(vault));
    m_ciper = new QCiperAuthWindow(central);
    m_ciper->hide();
    layout->addWidget(m_login);
    layout->addWidget(m_ciper);
    setCentralWidget(central);
    setFixedSize(400, 470);

    SessionDispatcher *d = dispatcher ? dispatcher : SessionDispatcher::instance();
    connect(m_login, &LoginDialog::windowCiperClicked, this, &QAuthWindow::onAuthCiperClicked);
    connect(m_login, &LoginDialog::windowAuthClicked, this, &QAuthWindow::onAuthAccessClicked);
    connect(m_login, &LoginDialog::windowAuthClosed, this, &QAuthWindow::onWindowAuthClosed);
    connect(m_ciper, &QCiperAuthWindow::windowSwitchAccount, this, &QAuthWindow::onCiperSwitchAccount);
    connect(m_ciper, &QCiperAuthWindow::windowCancelAuth, this, &QAuthWindow::onWindowAuthClosed);
    connect(m_ciper, &QCiperAuthWindow::activeCiperWindow, this, &QAuthWindow::onActiveCiperWindow);
    if (d) {
        connect(d, &SessionDispatcher::loginError, m_ciper, &QCiperAuthWindow::onLoginError);
        connect(d, &SessionDispatcher::requestResult, m_ciper, &QCiperAuthWindow::onRequestResult);
        connect(d, &SessionDispatcher::updateQuoToken, m_ciper, &QCiperAuthWindow::onUpdateQuoToken);
    }
}

QAuthWindow::~QAuthWindow()
{
    delete m_centre.data();
}

void QAuthWindow::onAuthCiperClicked()
{
    if (!m_login->isHidden() && m_ciper->isHidden()) {
        m_login->hide();
        m_ciper->showForEntry();
    }
}

void QAuthWindow::onAuthAccessClicked()
{
    qInfo() << "Show MainWindow";
    QWidget *centre = SigninHooks::createStudentCentreWindow();
    if (!centre)
        return;  // nothing to give way to: the sign-in stays on screen
    hide();
    delete m_centre.data();
    m_centre = centre;
    centre->show();
}

void QAuthWindow::onCiperSwitchAccount()
{
    if (m_login->isHidden() && !m_ciper->isHidden()) {
        m_login->show();
        m_ciper->hide();
    }
}

void QAuthWindow::onActiveCiperWindow(bool isVisible)
{
    if (isVisible) {
        show();
        m_login->show();
        m_ciper->hide();
    } else {
        hide();
    }
}

void QAuthWindow::onWindowAuthClosed() { QApplication::quit(); }
