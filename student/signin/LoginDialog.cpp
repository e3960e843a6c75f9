#include "LoginDialog.h"

#include "Context.h"
#include "EventTrail.h"
#include "LinkPolicy.h"
#include "LoginDialogBase.h"
#include "LoginLogic.h"
#include "NetworkHelper.h"
#include "SessionDispatcher.h"
#include "SigninNetwork.h"
#include "Utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimerEvent>
#include <QVBoxLayout>

using zor::network::NetworkHelper;

namespace {

const QString kAccountError = QStringLiteral("账号输入错误");
const QString kWrongPassword = QStringLiteral("帐号或密码错误");
const QString kNetworkHelp = QStringLiteral("当前网络不畅通，可尝试查看帮助解决");
const QString kClockHelp = QStringLiteral("当前电脑时间不可用，需修改本地时间后进行登录");
const char kClientVersion[] = "1.6.7.0";

QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }
QString digitsOnly(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\D"))); }
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
bool readBool(const QVariant &v) { return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toInt() != 0; }

// "names" of [name_list]: entries each followed by one blank.
QStringList readList(const QString &key)
{
    return Utils::getSettingValue(QStringLiteral("name_list"), key).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
void writeList(const QString &key, const QStringList &entries)
{
    QString text;
    for (const QString &e : entries)
        text += e + QLatin1Char(' ');
    Utils::setSettingValue(QStringLiteral("name_list"), key, text);
}

QString userInfoFile(const QString &home, const QString &account)
{
    return home + QLatin1Char('/') + account + QStringLiteral("/useinfo.ini");
}

QLabel *makeErrorLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("background:transparent;color:#FF5E50;font-size:12px;"));
    return l;
}

QPushButton *primaryButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFixedHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:#FF5E50;border-radius:22px;color:#FFFFFF;font-size:16px;}"
                                    "QPushButton:disabled{background:#FFB1AA;}"));
    return b;
}

QPushButton *linkButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("background:transparent;border:none;color:#858C96;font-size:13px;"));
    return b;
}

QLineEdit *inputBox(const QString &placeholder, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setPlaceholderText(placeholder);
    e->setMaxLength(maxLength);
    e->setFixedHeight(40);
    return e;
}

QWidget *boxRow(QWidget *box, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("inputFrame"));
    frame->setStyleSheet(QStringLiteral("#inputFrame{border-bottom:1px solid #E6E8EB;}"));
    auto *l = new QHBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
    return frame;
}

}  // namespace

LoginDialog::LoginDialog(QWidget *parent, SessionDispatcher *dispatcher, std::unique_ptr<PasswordVault> vault)
    : QWidget(parent),
      m_dispatcher(dispatcher ? dispatcher : SessionDispatcher::instance()),
      m_vault(vault ? std::move(vault) : PasswordVault::secretService())
{
    m_vaultAvailable = m_vault->available();
    buildForm();
    if (m_dispatcher) {
        connect(m_dispatcher, &SessionDispatcher::loginError, this, &LoginDialog::onLoginError);
        connect(m_dispatcher, &SessionDispatcher::requestResult, this, &LoginDialog::onRequestResult);
        connect(m_dispatcher, &SessionDispatcher::updateQuoToken, this, &LoginDialog::onUpdateQuoToken);
    }
    migrateOldPasswords();
    loadRemembered();
    const QString last = Utils::getSettingValue(QStringLiteral("security"), QStringLiteral("name")).toString();
    if (LoginLogic::isSafeAccountFolderName(last))
        m_account->setText(last);
    for (QLineEdit *box : {m_account, m_password, m_phone, m_smsCode, m_newPassword})
        restyle(box);
    updateLoginButtons();
    updateGetCodeButton();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::buildForm()
{
    setObjectName(QStringLiteral("LoginDialog"));
    setFixedSize(400, 470);
    setStyleSheet(QStringLiteral("#LoginDialog{background:#FFFFFF;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 16, 40, 24);
    outer->setSpacing(8);

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("学生登录"), this);
    title->setStyleSheet(QStringLiteral("color:#212831;font-size:20px;font-weight:bold;"));
    auto *close = linkButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &LoginDialog::windowAuthClosed);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    outer->addLayout(top);

    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);

    // Page 0: account and password.
    auto *p0 = new QWidget(m_pages);
    auto *l0 = new QVBoxLayout(p0);
    l0->setContentsMargins(0, 0, 0, 0);
    m_account = inputBox(QStringLiteral("请输入账号"), 11, p0);
    m_password = inputBox(QStringLiteral("请输入密码"), 20, p0);
    m_password->setEchoMode(QLineEdit::Password);
    m_error0 = makeErrorLabel(p0);
    m_login0 = primaryButton(QStringLiteral("登录"), p0);
    m_remember0 = new QCheckBox(QStringLiteral("记住密码"), p0);
    m_auto0 = new QCheckBox(QStringLiteral("自动登录"), p0);
    auto *forget = linkButton(QStringLiteral("忘记密码"), p0);
    l0->addWidget(boxRow(m_account, p0));
    l0->addWidget(boxRow(m_password, p0));
    l0->addWidget(m_error0);
    auto *checks0 = new QHBoxLayout;
    checks0->addWidget(m_remember0);
    checks0->addWidget(m_auto0);
    checks0->addStretch();
    checks0->addWidget(forget);
    l0->addLayout(checks0);
    l0->addWidget(m_login0);
    l0->addStretch();
    m_pages->addWidget(p0);

    // Page 1: phone and SMS code.
    auto *p1 = new QWidget(m_pages);
    auto *l1 = new QVBoxLayout(p1);
    l1->setContentsMargins(0, 0, 0, 0);
    m_area = new QComboBox(p1);
    m_area->addItems({QStringLiteral("+86 中国大陆"), QStringLiteral("+852 中国香港"), QStringLiteral("+853 中国澳门"),
                      QStringLiteral("+886 中国台湾")});
    m_phone = inputBox(QStringLiteral("请输入手机号"), LoginLogic::phoneMaxLength(0), p1);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(m_area);
    phoneRow->addWidget(boxRow(m_phone, p1), 1);
    m_requestError = makeErrorLabel(p1);
    m_smsCode = inputBox(QStringLiteral("请输入验证码"), 6, p1);
    m_getCode = linkButton(QStringLiteral("获取验证码"), p1);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(boxRow(m_smsCode, p1), 1);
    codeRow->addWidget(m_getCode);
    m_codeError = makeErrorLabel(p1);
    m_login1 = primaryButton(QStringLiteral("登录"), p1);
    m_remember1 = new QCheckBox(QStringLiteral("记住密码"), p1);
    m_auto1 = new QCheckBox(QStringLiteral("自动登录"), p1);
    l1->addLayout(phoneRow);
    l1->addWidget(m_requestError);
    l1->addLayout(codeRow);
    l1->addWidget(m_codeError);
    auto *checks1 = new QHBoxLayout;
    checks1->addWidget(m_remember1);
    checks1->addWidget(m_auto1);
    checks1->addStretch();
    l1->addLayout(checks1);
    l1->addWidget(m_login1);
    l1->addStretch();
    m_pages->addWidget(p1);

    // Page 2: set a password.
    auto *p2 = new QWidget(m_pages);
    auto *l2 = new QVBoxLayout(p2);
    l2->setContentsMargins(0, 0, 0, 0);
    m_newPassword = inputBox(QStringLiteral("请设置登录密码"), 20, p2);
    m_newPassword->setEchoMode(QLineEdit::Password);
    m_hint = new QLabel(QStringLiteral("密码为6-20位字母、数字或符号"), p2);
    m_hint->setStyleSheet(QStringLiteral("background:transparent; color:#858C96; font-size:12px;"));
    m_confirm = primaryButton(QStringLiteral("确定"), p2);
    m_confirm->setEnabled(false);
    l2->addWidget(boxRow(m_newPassword, p2));
    l2->addWidget(m_hint);
    l2->addWidget(m_confirm);
    l2->addStretch();
    m_pages->addWidget(p2);

    m_rememberNote = new QLabel(this);
    m_rememberNote->setStyleSheet(QStringLiteral("color:#ADB4BE;font-size:12px;"));
    m_rememberNote->setWordWrap(true);
    if (!m_vaultAvailable) {
        // Passwords are remembered only in the Secret Service.
        m_rememberNote->setText(QStringLiteral("未找到系统密钥服务，无法记住密码"));
        for (QCheckBox *box : {m_remember0, m_remember1, m_auto0, m_auto1}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
    outer->addWidget(m_rememberNote);

    auto *bottom = new QHBoxLayout;
    auto *switchMode = linkButton(QStringLiteral("验证码登录 / 账号登录"), this);
    switchMode->setObjectName(QStringLiteral("switchModeButton"));
    auto *classCode = linkButton(QStringLiteral("密令进入教室"), this);
    classCode->setObjectName(QStringLiteral("classCodeButton"));
    bottom->addWidget(switchMode);
    bottom->addStretch();
    bottom->addWidget(classCode);
    outer->addLayout(bottom);

    m_busyLabel = new QLabel(this);
    m_busyLabel->setStyleSheet(QStringLiteral("color:#858C96;font-size:13px;"));
    m_cancel = linkButton(QStringLiteral("取消"), this);
    m_cancel->setVisible(false);
    auto *busyRow = new QHBoxLayout;
    busyRow->addStretch();
    busyRow->addWidget(m_busyLabel);
    busyRow->addWidget(m_cancel);
    busyRow->addStretch();
    outer->addLayout(busyRow);

    connect(m_account, &QLineEdit::textChanged, this, &LoginDialog::onAccountTextChanged);
    connect(m_phone, &QLineEdit::textChanged, this, &LoginDialog::onAccountTextChanged);
    connect(m_password, &QLineEdit::textChanged, this, &LoginDialog::onPasswordTextChanged);
    connect(m_smsCode, &QLineEdit::textChanged, this, &LoginDialog::onPasswordTextChanged);
    connect(m_newPassword, &QLineEdit::textChanged, this, &LoginDialog::onPasswordTextChanged);
    connect(m_remember0, &QCheckBox::stateChanged, this, &LoginDialog::onRememberPasswordStateChanged);
    connect(m_remember1, &QCheckBox::stateChanged, this, &LoginDialog::onRememberPasswordStateChanged);
    connect(m_auto0, &QCheckBox::stateChanged, this, &LoginDialog::onAutomaticLoginStateChanged);
    connect(m_auto1, &QCheckBox::stateChanged, this, &LoginDialog::onAutomaticLoginStateChanged);
    connect(forget, &QPushButton::clicked, this, &LoginDialog::onForgetPassword);
    connect(switchMode, &QPushButton::clicked, this, &LoginDialog::onSwitchLoginMode);
    connect(classCode, &QPushButton::clicked, this, &LoginDialog::windowCiperClicked);
    connect(m_getCode, &QPushButton::clicked, this, &LoginDialog::onGetVerificationCode);
    connect(m_area, qOverload<int>(&QComboBox::currentIndexChanged), this, &LoginDialog::onSelectedChanged);
    connect(m_login0, &QPushButton::clicked, this, &LoginDialog::onLogin);
    connect(m_login1, &QPushButton::clicked, this, &LoginDialog::onLogin);
    connect(m_confirm, &QPushButton::clicked, this, &LoginDialog::onLogin);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::onCancelLogin);
    connect(m_account, &QLineEdit::returnPressed, m_login0, &QPushButton::click);
    connect(m_password, &QLineEdit::returnPressed, m_login0, &QPushButton::click);
}

int LoginDialog::currentPage() const { return m_pages->currentIndex(); }

QPushButton *LoginDialog::loginButton(int page) const
{
    return page == 0 ? m_login0 : page == 1 ? m_login1 : m_confirm;
}

QCheckBox *LoginDialog::rememberBox(int page) const { return page == 1 ? m_remember1 : m_remember0; }
QCheckBox *LoginDialog::autoLoginBox(int page) const { return page == 1 ? m_auto1 : m_auto0; }

void LoginDialog::onLinkActivated(const QString &link) { LinkPolicy::openExternal(link); }

void LoginDialog::restyle(QLineEdit *box)
{
    box->setStyleSheet(QStringLiteral("background:transparent; border:none; color:%1; font-size:14px;")
                           .arg(box->text().isEmpty() ? QStringLiteral("#ADB4BE") : QStringLiteral("#212831")));
}

void LoginDialog::updateLoginButtons()
{
    m_login0->setEnabled(m_account->text().size() >= 4 && m_password->text().size() > 5);
    m_login1->setEnabled(m_phone->text().size() == m_phone->maxLength()
                         && m_smsCode->text().size() == m_smsCode->maxLength());
}

void LoginDialog::updateGetCodeButton()
{
    m_getCode->setEnabled(m_phone->text().size() == m_phone->maxLength() && m_countdownTimer == 0);
}

void LoginDialog::reformatPhone()
{
    const QString formatted = LoginLogic::formatPhoneNumber(withoutBlanks(m_phone->text()), m_areaChoice);
    if (formatted != m_phone->text()) {
        const QSignalBlocker block(m_phone);
        m_phone->setText(formatted);
    }
}

void LoginDialog::onAccountTextChanged(const QString &text)
{
    const int page = currentPage();
    if (page == 0) {
        m_accountText = text;
        restyle(m_account);
        const auto it = m_remembered.constFind(text);
        if (!text.isEmpty() && it != m_remembered.constEnd()) {
            const QString stored = m_vault->read(text);
            m_password->setText(stored);
            m_remember0->setChecked(m_vaultAvailable);
            m_auto0->setChecked(m_vaultAvailable && it->autoLogin);
        } else {
            m_auto0->setChecked(false);
            m_password->clear();
        }
        updateLoginButtons();
        if (!m_error0->text().isEmpty())
            m_error0->clear();
    } else if (page == 1) {
        restyle(m_phone);
        reformatPhone();
        m_accountText = m_phone->text();
        updateGetCodeButton();
        updateLoginButtons();
        if (!m_requestError->text().isEmpty())
            m_requestError->clear();
    }
}

void LoginDialog::onPasswordTextChanged(const QString &text)
{
    m_passwordText = text;
    const int page = currentPage();
    if (page == 0) {
        restyle(m_password);
        updateLoginButtons();
    } else if (page == 1) {
        restyle(m_smsCode);
        updateLoginButtons();
        m_codeError->clear();
    } else {
        restyle(m_newPassword);
        m_confirm->setEnabled(text.size() > 5);
        m_hint->setStyleSheet(QStringLiteral("background:transparent; color:%1; font-size:12px;").arg(QStringLiteral("#858C96")));
    }
}

void LoginDialog::onSelectedChanged(int index)
{
    m_areaChoice = index;
    if (index == 0 || index == 3)
        m_phone->setMaxLength(13);
    else if (index == 1 || index == 2)
        m_phone->setMaxLength(10);
    {
        const QSignalBlocker block(m_phone);
        m_phone->setText(withoutBlanks(m_phone->text()));
    }
    reformatPhone();
    if (currentPage() == 1)
        m_accountText = m_phone->text();
    updateGetCodeButton();
    updateLoginButtons();
}

void LoginDialog::onSwitchLoginMode()
{
    if (isBusy())
        return;
    m_pages->setCurrentIndex(currentPage() == 0 ? 1 : 0);
    if (currentPage() == 1) {
        m_accountText = m_phone->text();
        m_passwordText = m_smsCode->text();
    } else {
        m_accountText = m_account->text();
        m_passwordText = m_password->text();
    }
}

void LoginDialog::onGetVerificationCode()
{
    m_getCode->setEnabled(false);
    m_countdown = 60;
    m_getCode->setText(QStringLiteral("%1s后重发").arg(m_countdown));
    if (m_countdownTimer == 0)
        m_countdownTimer = startTimer(1000, Qt::CoarseTimer);
    m_dispatcher->smsSend(digitsOnly(m_area->currentText()).toUtf8(), withoutBlanks(m_accountText).toUtf8());
}

void LoginDialog::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_countdownTimer) {
        if (--m_countdown > 0) {
            m_getCode->setText(QStringLiteral("%1s后重发").arg(m_countdown));
        } else {
            killTimer(m_countdownTimer);
            m_countdownTimer = 0;
            m_getCode->setText(QStringLiteral("重新获取"));
            updateGetCodeButton();
        }
    } else if (event->timerId() == m_busyTimer) {
        ++m_busyFrame;
        m_busyLabel->setText(QStringLiteral("登录中") + QString((m_busyFrame / 10) % 4, QLatin1Char('.')));
    }
}

void LoginDialog::onLogin()
{
    QString home;
    if (!Utils::getHomeDir(home))
        qWarning() << "LoginDialog::setInitEyeModel" << "SystemSetting::restore" << "getHomeDir failed.";
    else
        Utils::setSettingValue(QStringLiteral("eyeModel"), QStringLiteral("UserModel"), QStringLiteral("close"));

    track::TrackPP pp;
    pp.platform = QStringLiteral("PC");
    pp.client = QStringLiteral("stu_pc");
    pp.appVersion = QString::fromLatin1(kClientVersion);
    pp.osVersion = LoginLogic::windowsVersionName();
    track::SetTrackPP(pp);

    const int page = currentPage();
    if (page == 0) {
        const QString account = LoginLogic::accountForLogin(m_accountText);
        if (account.isEmpty()) {
            m_error0->setText(kAccountError);
            return;
        }
        // Busy only for a request the library took: a refused one never replies.
        if (m_dispatcher->login(account.toUtf8(), m_passwordText.toUtf8()))
            beginBusy();
    } else if (page == 1) {
        if (m_dispatcher->loginSms(digitsOnly(m_area->currentText()).toUtf8(), withoutBlanks(m_accountText).toUtf8(),
                                   m_passwordText.toUtf8()))
            beginBusy();
    } else {
        m_dispatcher->changePassSet(m_passwordText.toUtf8());
    }
}

QLineEdit *LoginDialog::busyAccountBox() const { return currentPage() == 1 ? m_phone : m_account; }
QLineEdit *LoginDialog::busyPasswordBox() const { return currentPage() == 1 ? m_smsCode : m_password; }

void LoginDialog::beginBusy()
{
    m_busyFrame = 0;
    m_busyClock.restart();
    if (m_busyTimer == 0)
        m_busyTimer = startTimer(40, Qt::CoarseTimer);
    m_cancel->setVisible(true);
    const int page = currentPage();
    if (page == 0 || page == 1) {
        m_accountHadFocus = busyAccountBox()->hasFocus();
        loginButton(page)->setEnabled(false);
        busyAccountBox()->setEnabled(false);
        busyPasswordBox()->setEnabled(false);
    }
}

void LoginDialog::endBusy()
{
    if (m_busyTimer != 0) {
        killTimer(m_busyTimer);
        m_busyTimer = 0;
    }
    m_busyLabel->clear();
    m_cancel->setVisible(false);
    const int page = currentPage();
    if (page == 0 || page == 1) {
        loginButton(page)->setEnabled(true);
        busyAccountBox()->setEnabled(true);
        busyPasswordBox()->setEnabled(true);
        if (m_accountHadFocus)
            busyAccountBox()->setFocus();
        else
            busyPasswordBox()->setFocus();
        updateLoginButtons();
    }
}

void LoginDialog::onRequestResult(int ret, ushort mark, const QJsonObject &data)
{
    qInfo() << Q_FUNC_INFO << ret << mark << "00000lll";
    if (ret != 0) {
        showRequestError(ret, mark, -1, QString());
        showHelpPrompt(1, kNetworkHelp);
        return;
    }
    const int errcode = data.value(QLatin1String("errcode")).toVariant().toInt();
    QString errmsg = data.value(QLatin1String("errmsg")).toString();
    if (errmsg.contains(QStringLiteral("请使用验证码登陆")))
        errmsg = QStringLiteral("账号密码错误");
    const bool hasData = data.contains(QLatin1String("data"));
    const QJsonObject inner = data.value(QLatin1String("data")).toObject();

    if (mark == SessionDispatcher::MarkLogin && errcode == 0 && hasData) {
        const QString code = inner.value(QLatin1String("code")).toString();
        if (confirmNotice(data))
            getLoginTokenRequest(code);
    } else if (mark == SessionDispatcher::MarkLoginSms && errcode == 0 && hasData) {
        const QString code = inner.value(QLatin1String("code")).toString();
        m_hasPassword = inner.value(QLatin1String("is_password")).toVariant().toInt() == 1;
        if (confirmNotice(data))
            getLoginTokenRequest(code);
    } else if (mark == SessionDispatcher::MarkSmsSend && errcode == 0) {
        // The code is on its way.
    } else if (mark == SessionDispatcher::MarkChangePassSet && errcode == 0) {
        m_passwordText = m_newPassword->text();
        saveConfiguration();
        emit windowAuthClicked();
    } else {
        showRequestError(ret, mark, errcode, errmsg);
    }
}

bool LoginDialog::confirmNotice(const QJsonObject &reply)
{
    QJsonObject notice = reply.value(QLatin1String("data")).toObject().value(QLatin1String("notice")).toObject();
    if (notice.isEmpty())
        notice = reply.value(QLatin1String("notice")).toObject();
    const int code = notice.value(QLatin1String("code")).toVariant().toInt();
    const QString msg = notice.value(QLatin1String("msg")).toString();
    if (code == 0 || msg.isEmpty())
        return true;
    if (m_busyTimer != 0) {
        killTimer(m_busyTimer);
        m_busyTimer = 0;
    }
    m_busyLabel->clear();
    if (LoginPrompt::run(this, msg, QStringLiteral("继续登录")) == QDialog::Accepted) {
        beginBusy();
        return true;
    }
    endBusy();
    return false;
}

void LoginDialog::showRequestError(int ret, ushort mark, int errcode, const QString &message)
{
    Q_UNUSED(ret)
    track(QStringLiteral("0"), message);
    switch (mark) {
    case SessionDispatcher::MarkLogin:
        if (errcode == 11033 && message.contains(QStringLiteral("手机号")))
            m_error0->setText(kWrongPassword);
        else
            m_error0->setText(message);
        endBusy();
        break;
    case SessionDispatcher::MarkLoginSms:
        m_requestError->setText(message);
        endBusy();
        break;
    case SessionDispatcher::MarkSmsSend:
        m_getCode->setEnabled(true);
        m_getCode->setText(QStringLiteral("重新获取"));
        m_requestError->setText(message);
        if (m_countdownTimer != 0) {
            killTimer(m_countdownTimer);
            m_countdownTimer = 0;
        }
        break;
    case SessionDispatcher::MarkChangePassSet:
        m_hint->setStyleSheet(QStringLiteral("background:transparent; color:%1; font-size:12px;").arg(QStringLiteral("#FF5E50")));
        break;
    default:
        break;
    }
    if (errcode == 11034 && LoginPrompt::run(this, message, QStringLiteral("联系客服")) == QDialog::Accepted)
        LinkPolicy::openExternal(LinkPolicy::publicSite());
}

void LoginDialog::showHelpPrompt(int number, const QString &text)
{
    static const QMap<int, QString> articles{{0, QStringLiteral("/article/detail/1985")},
                                             {1, QStringLiteral("/article/detail/1984")}};
    if (LoginPrompt::run(this, text, QStringLiteral("查看帮助")) != QDialog::Accepted)
        return;
    const QString path = articles.value(number);
    LinkPolicy::openExternal(path.isEmpty() ? QString() : LinkPolicy::publicSite() + path);
}

void LoginDialog::getLoginTokenRequest(const QString &code)
{
    const QString url = Context::instance()->data()->loginRequestUrl;
    SigninNetwork::ensureServiceHosts();
    if (!NetworkHelper::isSecureServiceUrl(url)) {
        qWarning().noquote() << "[LoginDialog][getLoginTokenRequest] not sent: the sign-in address is not an https service address";
        QMetaObject::invokeMethod(this, [this] {
            onGetLoginTokenResponse(false, QJsonValue(), QStringLiteral("登录地址不可用"));
        }, Qt::QueuedConnection);
        return;
    }
    auto *helper = new NetworkHelper(this, QStringLiteral("login"));
    helper->setBodyIsSecret(true);
    connect(helper, &NetworkHelper::httpFinished, this, &LoginDialog::onGetLoginTokenResponse);
    SigninNetwork::setClientHeaders();
    helper->post(url, QJsonDocument(QJsonObject{{"code", code}}).toJson(QJsonDocument::Compact), false, 5000);
}

void LoginDialog::onGetLoginTokenResponse(bool result, const QJsonValue &value, const QString &err)
{
    qInfo() << Q_FUNC_INFO << result << err;
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
    if (!isBusy())
        return;  // cancelled

    const QJsonObject reply = value.toObject();
    const QJsonValue dataValue = reply.value(QLatin1String("data"));
    const int errcode = reply.value(QLatin1String("errcode")).toVariant().toInt();
    // A reply that carries an error code or no data is no sign-in.
    const bool ok = result && errcode == 0 && dataValue.isObject();
    const QString error = ok ? QString() : (result ? reply.value(QLatin1String("errmsg")).toString() : err);
    if (ok) {
        const QJsonObject data = dataValue.toObject();
        ContextData &c = *Context::instance()->data();
        c.accessToken = data.value(QLatin1String("quo_token")).toString();
        c.stuId = data.value(QLatin1String("uid")).toVariant().toString();
        c.realName = data.value(QLatin1String("realname")).toString();
        c.nickName = data.value(QLatin1String("nickname")).toString();
        c.name = data.value(QLatin1String("name")).toString();
        c.sex = data.value(QLatin1String("sex")).toVariant().toString();
        c.gradeId = data.value(QLatin1String("grade_id")).toVariant().toInt();
        c.avatarPath = data.value(QLatin1String("avatar_path")).toString();
        c.displayName = !c.realName.isEmpty() ? c.realName : !c.nickName.isEmpty() ? c.nickName : c.name;
        if (data.contains(QLatin1String("psim"))) {
            const QJsonObject psim = data.value(QLatin1String("psim")).toObject();
            c.psId = psim.value(QLatin1String("ps_id")).toVariant().toString();
            c.psPwd = psim.value(QLatin1String("ps_pwd")).toString();
        }
        SigninNetwork::setAccessTokenHeader(c.accessToken.toUtf8());
        if (currentPage() == 0)
            saveConfiguration();
        if (m_hasPassword) {
            emit windowAuthClicked();
        } else {
            m_pages->setCurrentIndex(2);
            m_accountText = m_phone->text();
            m_passwordText = m_newPassword->text();
        }
        endBusy();
        track(QStringLiteral("1"), QStringLiteral("success"));
        return;
    }
    if (error.contains(QStringLiteral("SSL handshake failed"))) {
        endBusy();
        showHelpPrompt(0, kClockHelp);
    } else {
        (currentPage() == 1 ? m_requestError : m_error0)->setText(error);
        endBusy();
    }
    QString tracked = error;
    tracked.replace(QStringLiteral("请使用验证码登陆"), QStringLiteral("账号密码错误"));
    track(QStringLiteral("0"), tracked);
}

void LoginDialog::onLoginError(int errCode, const QString &error)
{
    qInfo() << Q_FUNC_INFO << errCode << error;
    LoginPrompt::run(nullptr, error, QStringLiteral("确定"));
}

void LoginDialog::onCancelLogin()
{
    endBusy();
    m_dispatcher->cancelRequests();
    showHelpPrompt(1, kNetworkHelp);
}

void LoginDialog::onUpdateQuoToken(const QByteArray &token)
{
    qInfo() << Q_FUNC_INFO << "a refreshed account token arrived";
    Context::instance()->data()->accessToken = QString::fromUtf8(token);
    NetworkHelper::setCookies(token);
}

void LoginDialog::onForgetPassword()
{
    LinkPolicy::openExternal(LinkPolicy::publicSite() + QStringLiteral("/#/studentNewForget"));
}

void LoginDialog::onRememberPasswordStateChanged(int state)
{
    for (QCheckBox *box : {m_remember0, m_remember1}) {
        const QSignalBlocker block(box);
        box->setChecked(state != 0 && m_vaultAvailable);
    }
}

void LoginDialog::onAutomaticLoginStateChanged(int state)
{
    for (QCheckBox *box : {m_auto0, m_auto1}) {
        const QSignalBlocker block(box);
        box->setChecked(state != 0 && m_vaultAvailable);
    }
}

void LoginDialog::track(const QString &value, const QString &message)
{
    const QJsonObject detail{{"msg", message},
                             {"uid", Context::instance()->data()->stuId},
                             {"os", LoginLogic::windowsVersionName()}};
    track::pushKeyEvent(1, QStringLiteral("loginKeyEvent"), value,
                        QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact)));
}

void LoginDialog::loadRemembered()
{
    m_remembered.clear();
    QString home;
    if (!Utils::getHomeDir(home))
        return;
    for (const QString &account : readList(QStringLiteral("names"))) {
        if (!LoginLogic::isSafeAccountFolderName(account))
            continue;
        Remembered r;
        r.autoLogin = readBool(Utils::readIniValue(userInfoFile(home, account), QStringLiteral("security"),
                                                   QStringLiteral("autoLogin")));
        m_remembered.insert(account, r);
    }
}

void LoginDialog::migrateOldPasswords()
{
    QString home;
    if (!Utils::getHomeDir(home))
        return;
    int moved = 0;
    const QStringList names = readList(QStringLiteral("names"));
    const QStringList signs = readList(QStringLiteral("signs"));
    auto keep = [&](const QString &account, const QString &stored) {
        const QString password = LoginLogic::decodeLegacyPassword(stored);
        if (!password.isEmpty() && LoginLogic::isSafeAccountFolderName(account) && m_vaultAvailable
            && m_vault->read(account).isEmpty() && m_vault->store(account, password))
            ++moved;
    };
    for (int i = 0; i < signs.size() && i < names.size(); ++i)
        keep(names.at(i), signs.at(i));
    if (!signs.isEmpty())
        Utils::setSettingValue(QStringLiteral("name_list"), QStringLiteral("signs"), QString());
    for (const QString &account : names) {
        if (!LoginLogic::isSafeAccountFolderName(account))
            continue;
        const QString file = userInfoFile(home, account);
        const QString pass = Utils::readIniValue(file, QStringLiteral("security"), QStringLiteral("pass")).toString();
        if (pass.isEmpty())
            continue;
        keep(account, pass);
        Utils::writeIniValue(file, QStringLiteral("security"), QStringLiteral("pass"), QString());
    }
    if (!signs.isEmpty() || moved > 0)
        qInfo() << "[LoginDialog] stored passwords of the older form erased from the settings;" << moved
                << "moved to the Secret Service";
}

void LoginDialog::saveConfiguration()
{
    QString home;
    if (!Utils::getHomeDir(home)) {
        qWarning() << "LoginDialog::saveConfiguration" << "getHomeDir failed.";
        return;
    }
    // Phone numbers are shown in groups; the account is the digits.
    const QString account = withoutBlanks(m_accountText);
    const bool remember = m_remember0->isChecked() && m_vaultAvailable;
    const bool autoLogin = m_auto0->isChecked() && m_vaultAvailable;
    if (!LoginLogic::isSafeAccountFolderName(account)) {
        qWarning() << "LoginDialog::saveConfiguration" << "the account cannot name a folder; nothing saved";
        return;
    }

    Utils::setSettingValue(QStringLiteral("security"), QStringLiteral("name"), account);
    Utils::setSettingValue(QStringLiteral("security"), QStringLiteral("rememberPassword"), boolText(remember));
    Utils::setSettingValue(QStringLiteral("security"), QStringLiteral("autoLogin"), boolText(autoLogin));

    const QString folder = home + QLatin1Char('/') + account;
    QDir().mkpath(folder);
    const QString info = userInfoFile(home, account);
    Utils::writeIniValue(info, QStringLiteral("security"), QStringLiteral("rememberPassword"), boolText(remember));
    Utils::writeIniValue(info, QStringLiteral("security"), QStringLiteral("autoLogin"), boolText(autoLogin));
    Utils::writeIniValue(info, QStringLiteral("security"), QStringLiteral("name"), remember ? account : QString());
    Utils::writeIniValue(info, QStringLiteral("security"), QStringLiteral("pass"), QString());

    QStringList names = readList(QStringLiteral("names"));
    if (remember) {
        if (!names.contains(account))
            names.append(account);
        m_vault->store(account, m_passwordText);
        m_remembered[account].autoLogin = autoLogin;
    } else if (names.contains(account)) {
        names.removeAll(account);
        m_vault->remove(account);
        m_remembered.remove(account);
    }
    writeList(QStringLiteral("names"), names);
    Utils::setSettingValue(QStringLiteral("name_list"), QStringLiteral("signs"), QString());
}
