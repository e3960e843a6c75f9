#pragma once
// The authorisation window: the native sign-in form or the class-code entry;
// after a finished sign-in it gives way to the student-centre window.

#include <QMainWindow>
#include <QPointer>
#include <memory>

class LoginDialog;
class PasswordVault;
class QCiperAuthWindow;
class SessionDispatcher;

class QAuthWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit QAuthWindow(QWidget *parent = nullptr, SessionDispatcher *dispatcher = nullptr,
                         std::unique_ptr<PasswordVault> vault = nullptr);
    ~QAuthWindow() override;

    LoginDialog *loginDialog() const { return m_login; }
    QCiperAuthWindow *ciperWindow() const { return m_ciper; }
    QWidget *studentCentreWindow() const { return m_centre; }

public slots:
    void onAuthCiperClicked();
    void onAuthAccessClicked();
    void onCiperSwitchAccount();
    void onActiveCiperWindow(bool isVisible);
    void onWindowAuthClosed();

private:
    LoginDialog *m_login = nullptr;
    QCiperAuthWindow *m_ciper = nullptr;
    QPointer<QWidget> m_centre;
};
