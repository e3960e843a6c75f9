// The sign-in form over a dispatcher with a fake account library, the prompt
// box, the class-code window (its classroom a recording stand-in), the
// settings dialog, the link policy and the configuration reply's sign-in
// addresses. Offscreen; no network beyond the loopback.

#include "ConfigReply.h"
#include "Context.h"
#include "FakeIdgate.h"
#include "LinkPolicy.h"
#include "LogCapture.h"
#include "LoginDialog.h"
#include "LoginDialogBase.h"
#include "LoginLogic.h"
#include "NetworkHelper.h"
#include "QCiperAuthWindow.h"
#include "SessionDispatcher.h"
#include "SystemSetting.h"
#include "TestEnv.h"
#include "Utils.h"
#include "Wait.h"
#include "ZorSubProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QToolButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace fakeidgate;
using zor::network::NetworkHelper;

namespace {

class MemoryVault : public PasswordVault {
public:
    explicit MemoryVault(QMap<QString, QString> *store, bool available = true) : m_store(store), m_available(available) {}
    bool available() override { return m_available; }
    bool store(const QString &a, const QString &p) override
    {
        if (!m_available)
            return false;
        m_store->insert(a, p);
        return true;
    }
    QString read(const QString &a) override { return m_available ? m_store->value(a) : QString(); }
    void remove(const QString &a) override { m_store->remove(a); }

private:
    QMap<QString, QString> *m_store;
    bool m_available;
};

struct Prompt {
    QString text;
    QString button;
};

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/setting.ini";
}

QString allFilesUnder(const QString &dir)
{
    QString text;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        text += QString::fromUtf8(zortest::readFile(it.next()));
    return text;
}

}  // namespace

class TestSigninForms : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<SessionDispatcher> m_dispatcher;
    QMap<QString, QString> m_vault;
    QList<Prompt> m_prompts;
    int m_promptAnswer = QDialog::Accepted;
    QList<QUrl> m_opened;

    std::unique_ptr<LoginDialog> makeDialog(bool vaultAvailable = true)
    {
        return std::make_unique<LoginDialog>(nullptr, m_dispatcher.get(),
                                             std::make_unique<MemoryVault>(&m_vault, vaultAvailable));
    }
    // The dialog's sign-in busy with a password request of the fake library.
    void signInBusy(LoginDialog &dlg, const QString &account = "1234567", const QString &pw = "abc123456")
    {
        dlg.accountBox()->setText(account);
        dlg.passwordBox()->setText(pw);
        dlg.loginButton(0)->click();
        QVERIFY(dlg.isBusy());
    }

private slots:
    void initTestCase()
    {
        LoginPrompt::setRunner([this](QWidget *, const QString &text, const QString &button) {
            m_prompts.append({text, button});
            return m_promptAnswer;
        });
        LinkPolicy::setOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        ZorSubProcess::setDefaultProgram(QStringLiteral(STAND_IN));
    }

    void init()
    {
        m_home = std::make_unique<zortest::TempHome>();
        reset();
        m_dispatcher = std::make_unique<SessionDispatcher>(library());
        m_vault.clear();
        m_prompts.clear();
        m_opened.clear();
        m_promptAnswer = QDialog::Accepted;
        *Context::instance()->data() = ContextData();
        NetworkHelper::setServiceHosts({});
        NetworkHelper::clearRawHeaders();
        NetworkHelper::setCookies({});
    }

    void cleanup()
    {
        m_dispatcher.reset();
        m_home.reset();
    }

    void accountRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("7 characters get the prefix") << "1234567" << "zor1234567";
        QTest::newRow("11 go as typed") << "13812345678" << "13812345678";
        QTest::newRow("8 are refused") << "12345678" << "";
        QTest::newRow("4 are refused") << "1234" << "";
    }
    void accountRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        auto dlg = makeDialog();
        dlg->accountBox()->setText(typed);
        dlg->passwordBox()->setText("abc123456");
        QVERIFY(dlg->loginButton(0)->isEnabled());
        dlg->loginButton(0)->click();
        if (sent.isEmpty()) {
            QCOMPARE(dlg->errorLabel()->text(), QStringLiteral("账号输入错误"));
            QVERIFY(calls().isEmpty());
            QVERIFY(!dlg->isBusy());
        } else {
            QCOMPARE(calls().size(), 1);
            QCOMPARE(calls().first().args, (QStringList{sent, "abc123456"}));
            QVERIFY(dlg->isBusy());
            QVERIFY(!dlg->loginButton(0)->isEnabled());
            QVERIFY(!dlg->accountBox()->isEnabled());
        }
    }

    void loginButtonNeedsFourAndSix_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("3-character account") << "123" << "abcdef" << false;
        QTest::newRow("5-character password") << "1234" << "abcde" << false;
        QTest::newRow("4 and 6") << "1234" << "abcdef" << true;
    }
    void loginButtonNeedsFourAndSix()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        auto dlg = makeDialog();
        dlg->accountBox()->setText(account);
        dlg->passwordBox()->setText(password);
        QCOMPARE(dlg->loginButton(0)->isEnabled(), enabled);
    }

    void phoneFormatting_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mainland 3-4-4") << 0 << "13812345678" << "138 1234 5678";
        QTest::newRow("mainland partial") << 0 << "1381234" << "138 1234";
        QTest::newRow("choice 1 at most 10: 3-3-2") << 1 << "1234567899" << "123 456 78";
        QTest::newRow("choice 2 3-3-2") << 2 << "98765432" << "987 654 32";
        QTest::newRow("choice 3 holds 3-3-3-1") << 3 << "12345678901" << "123 456 789 0";
        QTest::newRow("trailing non-digits go") << 0 << "1381x" << "138 1";
    }
    void phoneFormatting()
    {
        QFETCH(int, choice);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto dlg = makeDialog();
        dlg->onSwitchLoginMode();
        QCOMPARE(dlg->currentPage(), 1);
        dlg->areaChooser()->setCurrentIndex(choice);
        QCOMPARE(dlg->phoneBox()->maxLength(), (choice == 1 || choice == 2) ? 10 : 13);
        QTest::keyClicks(dlg->phoneBox(), typed);
        QCOMPARE(dlg->phoneBox()->text(), shown);
    }

    void smsPageSendsDigits()
    {
        auto dlg = makeDialog();
        dlg->onSwitchLoginMode();
        QTest::keyClicks(dlg->phoneBox(), "13812345678");
        QVERIFY(dlg->getCodeButton()->isEnabled());
        dlg->getCodeButton()->click();
        QCOMPARE(dlg->getCodeButton()->text(), QStringLiteral("60s后重发"));
        QVERIFY(!dlg->getCodeButton()->isEnabled());
        QCOMPARE(calls().last().args, (QStringList{"86", "13812345678"}));
        dlg->smsCodeBox()->setText("123456");
        QVERIFY(dlg->loginButton(1)->isEnabled());
        dlg->loginButton(1)->click();
        QCOMPARE(calls().last().function, QStringLiteral("login_sms"));
        QCOMPARE(calls().last().args, (QStringList{"86", "13812345678", "123456"}));
        // A failed send gives the button back.
        dlg->onRequestResult(0, 48832, QJsonObject{{"errcode", 11010}, {"errmsg", "bad phone"}});
        QCOMPARE(dlg->getCodeButton()->text(), QStringLiteral("重新获取"));
        QVERIFY(dlg->getCodeButton()->isEnabled());
        QCOMPARE(dlg->requestErrorLabel()->text(), QStringLiteral("bad phone"));
    }

    void switchWhileBusyDoesNothing()
    {
        auto dlg = makeDialog();
        signInBusy(*dlg);
        dlg->onSwitchLoginMode();
        QCOMPARE(dlg->currentPage(), 0);
    }

    void tokenReplyAfterCancelChangesNothing()
    {
        auto dlg = makeDialog();
        QSignalSpy done(dlg.get(), &LoginDialog::windowAuthClicked);
        signInBusy(*dlg);
        dlg->onCancelLogin();
        QCOMPARE(m_dispatcher->pendingCount(), 0);
        QCOMPARE(m_prompts.size(), 1);
        QCOMPARE(m_prompts.last().text, QStringLiteral("当前网络不畅通，可尝试查看帮助解决"));
        QCOMPARE(m_opened.last().path(), QStringLiteral("/article/detail/1984"));
        dlg->onGetLoginTokenResponse(true, QJsonObject{{"errcode", 0}, {"data", QJsonObject{{"quo_token", "T"}}}}, QString());
        QCOMPARE(done.count(), 0);
        QVERIFY(Context::instance()->data()->accessToken.isEmpty());
    }

    void requestResultTable_data()
    {
        QTest::addColumn<int>("ret");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("errcode");
        QTest::addColumn<QString>("errmsg");
        QTest::addColumn<QString>("label0");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("button");
        QTest::newRow("11033 with 手机号") << 0 << 48830 << 11033 << "手机号或密码错误" << "帐号或密码错误" << "" << "";
        QTest::newRow("11033 without") << 0 << 48830 << 11033 << "密码错误" << "密码错误" << "" << "";
        QTest::newRow("code sign-in hint") << 0 << 48830 << 11001 << "请使用验证码登陆" << "账号密码错误" << "" << "";
        QTest::newRow("11034 offers the service") << 0 << 48830 << 11034 << "账号已冻结" << "账号已冻结" << "账号已冻结"
                                                  << "联系客服";
        QTest::newRow("ret not 0: network help") << 5 << 48830 << 0 << "" << "" << "当前网络不畅通，可尝试查看帮助解决"
                                                 << "查看帮助";
        QTest::newRow("no data") << 0 << 48830 << 0 << "odd" << "odd" << "" << "";
    }
    void requestResultTable()
    {
        QFETCH(int, ret);
        QFETCH(int, mark);
        QFETCH(int, errcode);
        QFETCH(QString, errmsg);
        QFETCH(QString, label0);
        QFETCH(QString, prompt);
        QFETCH(QString, button);
        auto dlg = makeDialog();
        signInBusy(*dlg);
        dlg->onRequestResult(ret, ushort(mark), QJsonObject{{"errcode", errcode}, {"errmsg", errmsg}});
        QCOMPARE(dlg->errorLabel()->text(), label0);
        QVERIFY(!dlg->isBusy());
        QCOMPARE(m_prompts.isEmpty() ? QString() : m_prompts.last().text, prompt);
        QCOMPARE(m_prompts.isEmpty() ? QString() : m_prompts.last().button, button);
        if (errcode == 11034)
            QCOMPARE(m_opened.last(), QUrl(LinkPolicy::publicSite()));
    }

    void noticeIsConfirmed()
    {
        auto dlg = makeDialog();
        signInBusy(*dlg);
        const QJsonObject reply{{"errcode", 0},
                                {"data", QJsonObject{{"code", "c1"}, {"notice", QJsonObject{{"code", 3}, {"msg", "先看公告"}}}}}};
        m_promptAnswer = QDialog::Rejected;
        dlg->onRequestResult(0, 48830, reply);
        QCOMPARE(m_prompts.last().text, QStringLiteral("先看公告"));
        QCOMPARE(m_prompts.last().button, QStringLiteral("继续登录"));
        QVERIFY(!dlg->isBusy());
        QVERIFY(dlg->findChildren<NetworkHelper *>().isEmpty());

        // Accepted: busy again and the token request goes out (here to a
        // loopback address nobody serves: it fails and says so).
        signInBusy(*dlg);
        m_promptAnswer = QDialog::Accepted;
        Context::instance()->data()->loginRequestUrl =
            QStringLiteral("https://127.0.0.1:%1/vivadazive/api/login/token").arg(zortest::refusingLoopbackPort());
        dlg->onRequestResult(0, 48830, reply);
        QVERIFY(dlg->isBusy());
        QCOMPARE(dlg->findChildren<NetworkHelper *>().size(), 1);
        QVERIFY(zortest::waitUntil([&] { return !dlg->isBusy(); }, 10000));
        QVERIFY(!dlg->errorLabel()->text().isEmpty());
    }

    void smsReplyWithoutPasswordLeadsToSetPassword()
    {
        auto dlg = makeDialog();
        dlg->onSwitchLoginMode();
        QTest::keyClicks(dlg->phoneBox(), "13900000000");
        dlg->smsCodeBox()->setText("654321");
        dlg->loginButton(1)->click();
        QVERIFY(dlg->isBusy());
        dlg->onRequestResult(0, 48831, QJsonObject{{"errcode", 0}, {"data", QJsonObject{{"code", "c"}, {"is_password", 0}}}});
        QVERIFY(!dlg->hasPassword());
        QSignalSpy done(dlg.get(), &LoginDialog::windowAuthClicked);
        dlg->onGetLoginTokenResponse(true, QJsonObject{{"errcode", 0}, {"data", QJsonObject{{"quo_token", "tok"}, {"uid", 10002}}}},
                                     QString());
        QCOMPARE(done.count(), 0);
        QCOMPARE(dlg->currentPage(), 2);
        QVERIFY(!dlg->loginButton(2)->isEnabled());
        dlg->newPasswordBox()->setText("newpass1");
        QVERIFY(dlg->loginButton(2)->isEnabled());
        dlg->loginButton(2)->click();
        QCOMPARE(calls().last().function, QStringLiteral("change_pass_set"));
        QCOMPARE(calls().last().args, QStringList{"newpass1"});
        dlg->onRequestResult(0, 48833, QJsonObject{{"errcode", 11041}, {"errmsg", "short"}});
        QVERIFY(dlg->hintLabel()->styleSheet().contains("#FF5E50"));
        dlg->onRequestResult(0, 48833, QJsonObject{{"errcode", 0}});
        QCOMPARE(done.count(), 1);
        // The phone (without its blanks) is the account that was saved.
        QCOMPARE(Utils::getSettingValue("security", "name").toString(), QStringLiteral("13900000000"));
    }

    void sslHandshakeGivesClockPrompt()
    {
        auto dlg = makeDialog();
        signInBusy(*dlg);
        dlg->onGetLoginTokenResponse(false, QJsonValue(), QStringLiteral("SSL handshake failed: x"));
        QVERIFY(!dlg->isBusy());
        QCOMPARE(m_prompts.last().text, QStringLiteral("当前电脑时间不可用，需修改本地时间后进行登录"));
        QCOMPARE(m_opened.last().path(), QStringLiteral("/article/detail/1985"));
    }

    void accountErrorPromptComesFromDispatcher()
    {
        auto dlg = makeDialog();
        signInBusy(*dlg);
        answer(calls().last().handle, 0, R"({"errcode":11100,"errmsg":"账号异常"})");
        QVERIFY(zortest::waitUntil([&] { return !dlg->isBusy(); }));
        QCOMPARE(m_prompts.first().text, QStringLiteral("账号异常"));
        QCOMPARE(m_prompts.first().button, QStringLiteral("确定"));
        QCOMPARE(dlg->errorLabel()->text(), QStringLiteral("账号异常"));
    }

    void successfulSignInStoresNoSecretInFiles()
    {
        zortest::LogCapture log;
        auto dlg = makeDialog();
        QSignalSpy done(dlg.get(), &LoginDialog::windowAuthClicked);
        // The token request goes to a loopback server that never answers; the
        // test hands the dialog the reply itself.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Context::instance()->data()->loginRequestUrl =
            QStringLiteral("https://127.0.0.1:%1/vivadazive/api/login/token").arg(silent.serverPort());
        dlg->accountBox()->setText("1234567");
        dlg->passwordBox()->setText("Pw-secret-42");
        // A new account unchecks automatic sign-in: the boxes come after it.
        dlg->rememberBox(0)->setChecked(true);
        dlg->autoLoginBox(0)->setChecked(true);
        QVERIFY(dlg->rememberBox(1)->isChecked());
        dlg->loginButton(0)->click();
        QVERIFY(dlg->isBusy());
        answer(calls().last().handle, 0, R"({"errcode":0,"data":{"code":"one-time-code-77"}})");
        QVERIFY(zortest::waitUntil([&] { return dlg->findChildren<NetworkHelper *>().size() == 1; }));
        QVERIFY(dlg->isBusy());
        const QJsonObject token{
            {"errcode", 0},
            {"data", QJsonObject{{"quo_token", "quo-token-99"}, {"uid", 10001}, {"realname", ""}, {"nickname", "Nick"},
                                 {"name", "N"}, {"grade_id", 3}, {"psim", QJsonObject{{"ps_id", "p1"}, {"ps_pwd", "ps-pass-5"}}}}}};
        dlg->onGetLoginTokenResponse(true, token, QString());
        QCOMPARE(done.count(), 1);
        const ContextData &c = *Context::instance()->data();
        QCOMPARE(c.accessToken, QStringLiteral("quo-token-99"));
        QCOMPARE(c.stuId, QStringLiteral("10001"));
        QCOMPARE(c.displayName, QStringLiteral("Nick"));
        QCOMPARE(c.gradeId, 3);
        QCOMPARE(c.psPwd, QStringLiteral("ps-pass-5"));
        QCOMPARE(m_vault.value("1234567"), QStringLiteral("Pw-secret-42"));

        QString home;
        QVERIFY(Utils::getHomeDir(home));
        QCOMPARE(Utils::getSettingValue("name_list", "names").toString(), QStringLiteral("1234567 "));
        QCOMPARE(Utils::getSettingValue("name_list", "signs").toString(), QString());
        QCOMPARE(Utils::readIniValue(home + "/1234567/useinfo.ini", "security", "pass").toString(), QString());
        QCOMPARE(Utils::readIniValue(home + "/1234567/useinfo.ini", "security", "autoLogin").toString(), QStringLiteral("true"));
        const QString files = allFilesUnder(home);
        for (const char *secret : {"Pw-secret-42", "one-time-code-77", "quo-token-99", "ps-pass-5"}) {
            QVERIFY2(!files.contains(QLatin1String(secret)), secret);
            QVERIFY2(!zortest::LogCapture::lines().join('\n').contains(QLatin1String(secret)), secret);
        }

        // A new form puts the remembered password back for the account.
        auto again = makeDialog();
        again->accountBox()->clear();
        again->accountBox()->setText("1234567");
        QCOMPARE(again->passwordBox()->text(), QStringLiteral("Pw-secret-42"));
        QVERIFY(again->autoLoginBox(0)->isChecked());
        again->accountBox()->setText("7654321");
        QVERIFY(again->passwordBox()->text().isEmpty());
    }

    void withoutSecretServiceNothingIsRemembered()
    {
        auto dlg = makeDialog(false);
        QVERIFY(!dlg->rememberAvailable());
        QVERIFY(!dlg->rememberBox(0)->isEnabled());
        QVERIFY(!dlg->rememberBox(0)->isChecked());
        dlg->onRememberPasswordStateChanged(Qt::Checked);
        QVERIFY(!dlg->rememberBox(0)->isChecked());
        bool noted = false;
        for (QLabel *label : dlg->findChildren<QLabel *>())
            noted = noted || label->text().contains(QStringLiteral("密钥"));
        QVERIFY(noted);
    }

    void olderStoredPasswordsMoveAndAreErased()
    {
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        const QString legacy = LoginLogic::encodeLegacyPassword("old-pass-1");
        QCOMPARE(LoginLogic::decodeLegacyPassword(legacy), QStringLiteral("old-pass-1"));
        Utils::setSettingValue("name_list", "names", "1234567 13812345678 ");
        Utils::setSettingValue("name_list", "signs", legacy + " " + LoginLogic::encodeLegacyPassword("old-pass-2") + " ");
        QDir().mkpath(home + "/13812345678");
        Utils::writeIniValue(home + "/13812345678/useinfo.ini", "security", "pass", LoginLogic::encodeLegacyPassword("old-pass-3"));
        auto dlg = makeDialog();
        QCOMPARE(m_vault.value("1234567"), QStringLiteral("old-pass-1"));
        QCOMPARE(m_vault.value("13812345678"), QStringLiteral("old-pass-2"));
        QCOMPARE(Utils::getSettingValue("name_list", "signs").toString(), QString());
        QCOMPARE(Utils::readIniValue(home + "/13812345678/useinfo.ini", "security", "pass").toString(), QString());
        QVERIFY(!allFilesUnder(home).contains(legacy));

        // Without a Secret Service they are erased all the same.
        m_vault.clear();
        Utils::setSettingValue("name_list", "signs", legacy + " ");
        auto other = makeDialog(false);
        QCOMPARE(Utils::getSettingValue("name_list", "signs").toString(), QString());
        QVERIFY(m_vault.isEmpty());
    }

    void accountFolderNames_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("safe");
        QTest::newRow("7 digits") << "1234567" << true;
        QTest::newRow("11 letters and digits") << "abc45678901" << true;
        QTest::newRow("dots and slash") << "../abcd" << false;
        QTest::newRow("backslash") << "ab\\cdef" << false;
        QTest::newRow("8") << "12345678" << false;
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢٣٤٥٦٧") << false;
    }
    void accountFolderNames()
    {
        QFETCH(QString, account);
        QFETCH(bool, safe);
        QCOMPARE(LoginLogic::isSafeAccountFolderName(account), safe);
    }

    void unsafeAccountNamesNoFolder()
    {
        auto dlg = makeDialog();
        dlg->rememberBox(0)->setChecked(true);
        signInBusy(*dlg, "../abcd", "abc123456");
        QCOMPARE(calls().last().args.first(), QStringLiteral("zor../abcd"));
        dlg->onGetLoginTokenResponse(true, QJsonObject{{"errcode", 0}, {"data", QJsonObject{{"quo_token", "t"}}}}, QString());
        QString home;
        QVERIFY(Utils::getHomeDir(home));
        QVERIFY(!QFile::exists(home + "/../abcd"));
        QVERIFY(!QFileInfo::exists(QFileInfo(home).dir().filePath("abcd")));
        QVERIFY(Utils::getSettingValue("name_list", "names").toString().isEmpty());
    }

    void promptBoxDragsOnlyWithLeftButton()
    {
        LoginPromptDialog box;
        QCOMPARE(box.size(), QSize(504, 292));
        QVERIFY(box.promptText().isEmpty());
        QVERIFY(box.buttonText().isEmpty());
        box.setPrompt("文本", "确定");
        QCOMPARE(box.promptText(), QStringLiteral("文本"));
        box.move(100, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QPoint start = box.pos();
        auto drag = [&](Qt::MouseButton button) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), box.mapToGlobal(QPoint(50, 50)), button, button,
                              Qt::NoModifier);
            QApplication::sendEvent(&box, &press);
            QMouseEvent move(QEvent::MouseMove, QPointF(90, 80), box.mapToGlobal(QPoint(90, 80)), Qt::NoButton, button,
                             Qt::NoModifier);
            QApplication::sendEvent(&box, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 80), box.mapToGlobal(QPoint(90, 80)), button,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&box, &release);
        };
        drag(Qt::RightButton);
        QCOMPARE(box.pos(), start);
        drag(Qt::LeftButton);
        QCOMPARE(box.pos(), start + QPoint(40, 30));
        QSignalSpy rejected(&box, &QDialog::rejected);
        box.closeButton()->click();
        QCOMPARE(rejected.count(), 1);
    }

    void classCodeButtonNeedsFourBoxes()
    {
        QCiperAuthWindow w;
        w.showForEntry();
        for (int i = 0; i < 3; ++i) {
            w.codeBox(i)->setText(QString(QChar('A' + i)));
            QVERIFY(!w.enterButton()->isEnabled());
        }
        w.codeBox(3)->setText("9");
        QVERIFY(w.enterButton()->isEnabled());
        // Only letters and digits go into a box.
        w.codeBox(0)->clear();
        QTest::keyClicks(w.codeBox(0), "/");
        QVERIFY(w.codeBox(0)->text().isEmpty());
        QVERIFY(!w.enterButton()->isEnabled());
    }

    void lockCountsByTheWallClock()
    {
        qint64 now = 1000000;
        QCiperAuthWindow::setClock([&now] { return now; });
        QCiperAuthWindow w;
        w.onCiperAuthResponse(true, QJsonObject{{"data", QJsonObject{{"lock_time", 90}}}}, QString());
        QVERIFY(w.locked());
        QVERIFY(!w.enterButton()->isEnabled());
        QVERIFY(w.codeBox(0)->styleSheet().startsWith(QCiperAuthWindow::kRefusedStyle));
        w.onUpdateChronoGraph();
        QCOMPARE(w.enterButton()->text(), QStringLiteral("00:01:30"));
        now += 30500;   // no ticks in between: the clock counts
        w.onUpdateChronoGraph();
        QCOMPARE(w.enterButton()->text(), QStringLiteral("00:01:00"));
        for (int i = 0; i < 4; ++i)
            w.codeBox(i)->setText("A");
        QVERIFY(!w.enterButton()->isEnabled());
        now += 60000;
        w.onUpdateChronoGraph();
        QVERIFY(!w.locked());
        QCOMPARE(w.enterButton()->text(), QStringLiteral("进入教室"));
        QVERIFY(!w.enterButton()->isEnabled());
        QVERIFY(w.codeBox(0)->text().isEmpty());
        QCiperAuthWindow::setClock(nullptr);
    }

    void refusedCodeResetsAfterTwoSeconds()
    {
        QCiperAuthWindow w;
        for (int i = 0; i < 4; ++i)
            w.codeBox(i)->setText("B");
        QElapsedTimer t;
        t.start();
        w.onCiperAuthResponse(false, QJsonValue(), QStringLiteral("HTTP status 400"));
        QCOMPARE(w.messageLabel()->text(), QStringLiteral("抱歉密令无效"));
        QVERIFY(w.codeBox(2)->styleSheet().startsWith(QCiperAuthWindow::kRefusedStyle));
        QTest::qWait(1500);
        QCOMPARE(w.codeBox(0)->text(), QStringLiteral("B"));
        QVERIFY(zortest::waitUntil([&] { return w.codeBox(0)->text().isEmpty(); }, 3000));
        QVERIFY(t.elapsed() >= 1900);
        QVERIFY(w.messageLabel()->text().isEmpty());
        QVERIFY(w.codeBox(2)->styleSheet().startsWith(QCiperAuthWindow::kNormalStyle));
    }

    void emptyClassCodeUrlSendsNothing()
    {
        QCiperAuthWindow w;
        for (int i = 0; i < 4; ++i)
            w.codeBox(i)->setText("C");
        w.onWindowCiperAuth();
        QVERIFY(w.findChildren<NetworkHelper *>().isEmpty());
        // An address that is not https on a service host is not used either.
        Context::instance()->data()->classCodeUrl = QStringLiteral("http://classcode.example/by_code_jw");
        w.onWindowCiperAuth();
        QVERIFY(w.findChildren<NetworkHelper *>().isEmpty());
        Context::instance()->data()->classCodeUrl =
            QStringLiteral("https://127.0.0.1:%1/by_code_jw").arg(zortest::refusingLoopbackPort());
        w.onWindowCiperAuth();
        QCOMPARE(w.findChildren<NetworkHelper *>().size(), 1);
    }

    void acceptedCodesStartTheClassroom()
    {
        const QString record = m_home->home() + "/stand-in.jsonl";
        qputenv("STAND_IN_RECORD", record.toUtf8());
        qputenv("STAND_IN_MODE", "output");
        ContextData &c = *Context::instance()->data();
        c.host = QStringLiteral("https://127.0.0.1:1/");
        c.enterRoomUrl = QStringLiteral("https://127.0.0.1:1/enter");
        QCiperAuthWindow w;
        QSignalSpy visible(&w, &QCiperAuthWindow::activeCiperWindow);
        w.onCiperAuthResponse(true, QJsonObject{{"data", QJsonObject{{"access_token", "code-token-1"}, {"course_id", 0}, {"course_type", 2}}}},
                              QString());
        QVERIFY(w.starter());
        QCOMPARE(c.accessToken, QStringLiteral("code-token-1"));
        QCOMPARE(NetworkHelper::cookies(), QByteArray("code-token-1"));
        QVERIFY(zortest::waitUntil([&] { return zortest::readFile(record).count('\n') == 1; }, 10000));
        ZorSubProcess *first = w.starter();
        QVERIFY(zortest::waitUntil([&] { return first->child() && first->child()->state() == QProcess::NotRunning; }, 10000));
        w.onCiperAuthResponse(true, QJsonObject{{"data", QJsonObject{{"access_token", "code-token-2"}, {"course_id", 4711}, {"course_type", "1"}}}},
                              QString());
        QCOMPARE(w.starter(), first);
        QVERIFY(zortest::waitUntil([&] { return zortest::readFile(record).count('\n') == 2; }, 10000));
        const QList<QByteArray> lines = zortest::readFile(record).trimmed().split('\n');
        const QJsonObject p1 = QJsonDocument::fromJson(QJsonDocument::fromJson(lines.at(0)).object().value("param").toString().toUtf8()).object();
        const QJsonObject p2 = QJsonDocument::fromJson(QJsonDocument::fromJson(lines.at(1)).object().value("param").toString().toUtf8()).object();
        QVERIFY(!p1.contains("planId"));
        QCOMPARE(p1.value("course_type").toString(), QStringLiteral("2"));
        QCOMPARE(p1.value("isReplay").toBool(true), false);
        QCOMPARE(p1.value("grade_type").toInt(-1), 0);
        QCOMPARE(p2.value("planId").toString(), QStringLiteral("4711"));
        // No token in the start parameter the lesson object builds.
        QVERIFY(!lines.at(0).contains("code-token-1"));
        // A reply with neither lock nor token does nothing.
        w.onCiperAuthResponse(true, QJsonObject{{"data", QJsonObject{}}}, QString());
        w.onCiperAuthResponse(true, QJsonObject{}, QString());
        QTest::qWait(200);
        QCOMPARE(zortest::readFile(record).count('\n'), 2);
        qunsetenv("STAND_IN_RECORD");
        qunsetenv("STAND_IN_MODE");
    }

    void settingsDialogWritesItsKeys()
    {
        SystemSetting dlg;
        QString asked;
        SystemSetting::setFolderChooser([&](QWidget *, const QString &caption, const QString &start) {
            asked = caption + "|" + start;
            return QString();
        });
        const QString before = dlg.pathBox()->text();
        QVERIFY(before.endsWith(QStringLiteral("/笔记拍照")));
        dlg.onBrower();
        QCOMPARE(asked, QStringLiteral("选择目录|") + before);
        QCOMPARE(dlg.pathBox()->text(), before);   // cancelled: unchanged
        SystemSetting::setFolderChooser([](QWidget *, const QString &, const QString &) { return QStringLiteral("/data/notes/笔记拍照"); });
        dlg.onBrower();
        QCOMPARE(dlg.pathBox()->text(), QStringLiteral("/data/notes/笔记拍照/笔记拍照"));
        dlg.onLocationDesktop();
        QCOMPARE(dlg.pathBox()->text(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/笔记拍照");
        dlg.onLocationDoc();
        QCOMPARE(dlg.pathBox()->text(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/笔记拍照");

        dlg.onSetAutoUpdate(true);
        QVERIFY(dlg.autoDownloadBox()->isChecked());
        QCOMPARE(Utils::getSettingValue("update", "AutoDownload").toString(), QStringLiteral("1"));  // as the updater writes it
        dlg.onSetAutoUpdate(false);
        QCOMPARE(Utils::getSettingValue("update", "AutoDownload").toString(), QStringLiteral("0"));
        dlg.onSetAutoUpdate(true);
        dlg.playRestoreBox()->setChecked(true);
        QSignalSpy accepted(&dlg, &QDialog::accepted);
        dlg.onOk();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(Utils::getSettingValue("enablePlayRestore", "isEnable").toString(), QStringLiteral("true"));
        QCOMPARE(Utils::getSettingValue("sys", "PixPath").toString(), dlg.pathBox()->text());
        QVERIFY(Context::instance()->data()->playRestore);
        SystemSetting::setFolderChooser(nullptr);
    }

    void linkPolicy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("public site help") << LinkPolicy::publicSite() + "/article/detail/1984" << true;
        QTest::newRow("configuration host") << "https://api.service.example/page" << true;
        QTest::newRow("http on the public site") << QUrl(LinkPolicy::publicSite()).toString().replace("https:", "http:") << true;
        QTest::newRow("other host") << "https://evil.example/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void linkPolicy()
    {
        QFETCH(QString, link);
        QFETCH(bool, allowed);
        Context::instance()->data()->host = QStringLiteral("https://api.service.example/");
        QCOMPARE(LinkPolicy::openExternal(link), allowed);
        QCOMPARE(m_opened.size(), allowed ? 1 : 0);
    }

    void serviceOrigin()
    {
        ContextData &c = *Context::instance()->data();
        c.host = QStringLiteral("https://api.service.example/");
        c.loginUrl = QStringLiteral("http://127.0.0.1:8080/start");
        QVERIFY(LinkPolicy::isServiceOrigin(QUrl("https://api.service.example")));
        QVERIFY(LinkPolicy::isServiceOrigin(QUrl("http://127.0.0.1:8080/")));
        QVERIFY(!LinkPolicy::isServiceOrigin(QUrl("http://api.service.example")));
        QVERIFY(!LinkPolicy::isServiceOrigin(QUrl("https://api.service.example:8443")));
        QVERIFY(!LinkPolicy::isServiceOrigin(QUrl("https://other.example")));
    }

    void configReplySigninAddresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QJsonValue>("byCode");
        QTest::addColumn<QString>("classCodeUrl");
        QTest::newRow("default path") << "https://h.example/" << QJsonValue() << "https://h.example/api/live3/course/enter/by_code_jw";
        QTest::newRow("given without slash") << "https://h.example/" << QJsonValue("x/by_code") << "https://h.example/x/by_code";
        QTest::newRow("host without slash") << "https://h.example" << QJsonValue("x/y") << "https://h.example/x/y";
        QTest::newRow("no host") << "" << QJsonValue("/x") << "";
    }
    void configReplySigninAddresses()
    {
        QFETCH(QString, host);
        QFETCH(QJsonValue, byCode);
        QFETCH(QString, classCodeUrl);
        QJsonObject data{{"host", host},
                         {"rdUrlList", QJsonArray{QJsonObject{{"name", "loginRequestUrl"}, {"url", "https://h.example/token"}}}}};
        if (!byCode.isUndefined())
            data.insert("by_code_jw", byCode);
        ContextData record;
        QVERIFY(ConfigReply::apply(record, QJsonObject{{"errcode", 0}, {"data", data}}));
        QCOMPARE(record.classCodeUrl, classCodeUrl);
        QCOMPARE(record.loginRequestUrl, QStringLiteral("https://h.example/token"));
        QVERIFY(record.urlArray.size() == 1);
    }

    void windowsVersionNameOnThisSystem() { QCOMPARE(LoginLogic::windowsVersionName(), QStringLiteral("WV_None")); }
};

QTEST_MAIN(TestSigninForms)
#include "tst_signin_forms.moc"
