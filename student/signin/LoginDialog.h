#pragma once
// The native sign-in form: account and password (page 0), phone and SMS code
// (page 1), and setting a password after a first SMS sign-in (page 2), over
// the account session dispatcher, followed by the sign-in token request to
// the service. Messages appear in the prompt box.
//
// Passwords, codes and tokens are never logged and never written to a file:
// a remembered password lives in the Secret Service only.

#include "PasswordVault.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SessionDispatcher;

namespace zor::network {
class NetworkHelper;
}

class LoginDialog : public QWidget {
    Q_OBJECT
public:
    // dispatcher: the process-wide one when null. vault: the Secret Service
    // when null.
    explicit LoginDialog(QWidget *parent = nullptr, SessionDispatcher *dispatcher = nullptr,
                         std::unique_ptr<PasswordVault> vault = nullptr);
    ~LoginDialog() override;

    int currentPage() const;
    bool isBusy() const { return m_busyTimer != 0; }
    bool rememberAvailable() const { return m_vaultAvailable; }
    QLineEdit *accountBox() const { return m_account; }
    QLineEdit *passwordBox() const { return m_password; }
    QLineEdit *phoneBox() const { return m_phone; }
    QLineEdit *smsCodeBox() const { return m_smsCode; }
    QLineEdit *newPasswordBox() const { return m_newPassword; }
    QComboBox *areaChooser() const { return m_area; }
    QPushButton *loginButton(int page) const;
    QPushButton *getCodeButton() const { return m_getCode; }
    QLabel *errorLabel() const { return m_error0; }
    QLabel *requestErrorLabel() const { return m_requestError; }
    QLabel *codeErrorLabel() const { return m_codeError; }
    QLabel *hintLabel() const { return m_hint; }
    QCheckBox *rememberBox(int page) const;
    QCheckBox *autoLoginBox(int page) const;
    bool hasPassword() const { return m_hasPassword; }

signals:
    void windowAuthClosed();
    void windowCiperClicked();
    void windowAuthClicked();

public slots:
    void onLinkActivated(const QString &link);
    void getLoginTokenRequest(const QString &code);
    void onGetLoginTokenResponse(bool result, const QJsonValue &value, const QString &err);
    void onAccountTextChanged(const QString &text);
    void onPasswordTextChanged(const QString &text);
    void onRememberPasswordStateChanged(int state);
    void onAutomaticLoginStateChanged(int state);
    void onForgetPassword();
    void onSwitchLoginMode();
    void onGetVerificationCode();
    void onSelectedChanged(int index);
    void onCancelLogin();
    void onLogin();
    void onLoginError(int errCode, const QString &error);
    void onRequestResult(int ret, ushort mark, const QJsonObject &data);
    void onUpdateQuoToken(const QByteArray &token);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Remembered {
        bool autoLogin = false;
    };
    void buildForm();
    void loadRemembered();
    void migrateOldPasswords();
    void restyle(QLineEdit *box);
    void updateLoginButtons();
    void updateGetCodeButton();
    void reformatPhone();
    void beginBusy();
    void endBusy();
    bool confirmNotice(const QJsonObject &data);
    void showRequestError(int ret, ushort mark, int errcode, const QString &message);
    void showHelpPrompt(int number, const QString &text);
    void saveConfiguration();
    void track(const QString &value, const QString &message);
    QLineEdit *busyAccountBox() const;
    QLineEdit *busyPasswordBox() const;

    SessionDispatcher *m_dispatcher = nullptr;
    std::unique_ptr<PasswordVault> m_vault;
    bool m_vaultAvailable = false;

    QString m_accountText;
    QString m_passwordText;
    QMap<QString, Remembered> m_remembered;
    int m_areaChoice = 0;
    int m_countdownTimer = 0;
    int m_countdown = 0;
    int m_busyTimer = 0;
    int m_busyFrame = 0;
    QElapsedTimer m_busyClock;
    bool m_accountHadFocus = false;
    bool m_hasPassword = true;   // a password sign-in finishes at once

    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_error0 = nullptr;
    QPushButton *m_login0 = nullptr;
    QCheckBox *m_remember0 = nullptr;
    QCheckBox *m_auto0 = nullptr;
    QComboBox *m_area = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_smsCode = nullptr;
    QPushButton *m_getCode = nullptr;
    QLabel *m_requestError = nullptr;
    QLabel *m_codeError = nullptr;
    QPushButton *m_login1 = nullptr;
    QCheckBox *m_remember1 = nullptr;
    QCheckBox *m_auto1 = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_confirm = nullptr;
    QLabel *m_busyLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_rememberNote = nullptr;
};
