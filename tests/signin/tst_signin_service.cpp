// The native sign-in end to end against the development service under Xvfb:
// the real account library over HTTPS, a password sign-in and an SMS sign-in
// with its set-password step opening the student-centre window, a class code
// starting the classroom (a recording stand-in), wrong codes building up a
// lock; no secret in a log line or the service's request log. Screenshots of
// the windows go to build/screenshots/.

#include "ConfigReply.h"
#include "Context.h"
#include "DevServiceFixture.h"
#include "LogCapture.h"
#include "LoginDialog.h"
#include "LoginDialogBase.h"
#include "NetworkHelper.h"
#include "QAuthWindow.h"
#include "QCiperAuthWindow.h"
#include "SessionDispatcher.h"
#include "SigninHooks.h"
#include "SystemSetting.h"
#include "TestEnv.h"
#include "Wait.h"
#include "ZorSubProcess.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using zor::network::NetworkHelper;

namespace {

class NoVault : public PasswordVault {
public:
    bool available() override { return false; }
    bool store(const QString &, const QString &) override { return false; }
    QString read(const QString &) override { return {}; }
    void remove(const QString &) override {}
};

void screenshot(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + "/" + name + ".png"));
}

}  // namespace

class TestSigninService : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<zortest::DevServiceProcess> m_service;
    std::unique_ptr<SessionDispatcher> m_dispatcher;
    QList<QString> m_prompts;
    int m_centres = 0;

    std::unique_ptr<QAuthWindow> makeWindow()
    {
        auto w = std::make_unique<QAuthWindow>(nullptr, m_dispatcher.get(), std::make_unique<NoVault>());
        w->show();
        return w;
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        // The service's certificate lands beside this program, where both
        // HTTP back ends look for the application's CA bundle.
        m_service = std::make_unique<zortest::DevServiceProcess>(
            QStringList{"--app-dir", QCoreApplication::applicationDirPath()});
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        NetworkHelper::initialize();

        // The server configuration, as the start-up chain fetches it.
        NetworkHelper helper(nullptr, "getConfig");
        QSignalSpy done(&helper, &NetworkHelper::httpFinished);
        helper.post(m_service->httpsBase() + "/vivadazive/api/course/init", R"({"type":1})", false, 5000);
        QVERIFY(done.wait(10000));
        QVERIFY2(done.at(0).at(0).toBool(), qPrintable(done.at(0).at(2).toString()));
        QVERIFY(ConfigReply::apply(*Context::instance()->data(), done.at(0).at(1).toJsonValue().toObject()));
        QVERIFY(Context::instance()->data()->loginRequestUrl.endsWith("/vivadazive/api/login/token"));
        QVERIFY(Context::instance()->data()->classCodeUrl.endsWith("/api/live3/course/enter/by_code_jw"));

        m_dispatcher = std::make_unique<SessionDispatcher>();
        LoginPrompt::setRunner([this](QWidget *, const QString &text, const QString &) {
            m_prompts << text;
            return int(QDialog::Rejected);
        });
        SigninHooks::setStudentCentreWindowFactory([this] {
            ++m_centres;
            auto *w = new QLabel(QStringLiteral("student centre"));
            w->resize(300, 200);
            return w;
        });
        ZorSubProcess::setDefaultProgram(QStringLiteral(STAND_IN));
    }

    void cleanupTestCase()
    {
        m_dispatcher.reset();
        if (m_service)
            m_service->stop();
    }

    void passwordSignIn()
    {
        zortest::LogCapture log;
        auto w = makeWindow();
        LoginDialog *dlg = w->loginDialog();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        screenshot(w.get(), "signin_password_page");

        // A wrong password first.
        QTest::keyClicks(dlg->accountBox(), "1234567");
        QTest::keyClicks(dlg->passwordBox(), "wrong-pass");
        dlg->loginButton(0)->click();
        QVERIFY(zortest::waitUntil([&] { return !dlg->isBusy(); }, 15000));
        QCOMPARE(dlg->errorLabel()->text(), QStringLiteral("帐号或密码错误"));
        screenshot(w.get(), "signin_wrong_password");

        dlg->passwordBox()->clear();
        QTest::keyClicks(dlg->passwordBox(), "abc123456");
        const int before = m_centres;
        dlg->loginButton(0)->click();
        QVERIFY(dlg->isBusy());
        QVERIFY2(zortest::waitUntil([&] { return m_centres == before + 1; }, 15000), qPrintable(dlg->errorLabel()->text()));
        QVERIFY(w->isHidden());
        QVERIFY(w->studentCentreWindow() && w->studentCentreWindow()->isVisible());
        const ContextData &c = *Context::instance()->data();
        QCOMPARE(c.stuId, QStringLiteral("10001"));
        QCOMPARE(c.displayName, QStringLiteral("测试学生"));
        QVERIFY(!c.accessToken.isEmpty());

        const QString lines = zortest::LogCapture::lines().join('\n');
        for (const QString &secret : {QStringLiteral("abc123456"), QStringLiteral("wrong-pass"), c.accessToken, c.psPwd})
            QVERIFY2(!lines.contains(secret), qPrintable(secret));
        const QByteArray requestLog = zortest::readFile(m_service->stateDir() + "/requests.jsonl");
        QVERIFY(requestLog.contains("/idgate/api/login"));
        QVERIFY(requestLog.contains("/vivadazive/api/login/token"));
        for (const QString &secret : {QStringLiteral("abc123456"), c.accessToken})
            QVERIFY2(!requestLog.contains(secret.toUtf8()), qPrintable(secret));
    }

    void smsSignInWithSetPassword()
    {
        zortest::LogCapture log;
        auto w = makeWindow();
        LoginDialog *dlg = w->loginDialog();
        dlg->onSwitchLoginMode();
        QTest::keyClicks(dlg->phoneBox(), "13900000000");
        QCOMPARE(dlg->phoneBox()->text(), QStringLiteral("139 0000 0000"));
        dlg->getCodeButton()->click();
        // The service prints the SMS code it "sent".
        QString code;
        QVERIFY(zortest::waitUntil([&] {
            const QRegularExpressionMatch m =
                QRegularExpression("SMS code for 13900000000 : (\\d{6})").match(m_service->output());
            code = m.captured(1);
            return !code.isEmpty();
        }, 15000));
        QTest::keyClicks(dlg->smsCodeBox(), code);
        screenshot(w.get(), "signin_sms_page");
        dlg->loginButton(1)->click();
        QVERIFY(zortest::waitUntil([&] { return dlg->currentPage() == 2; }, 15000));
        QVERIFY(!dlg->hasPassword());
        QTest::keyClicks(dlg->newPasswordBox(), "newpass1");
        screenshot(w.get(), "signin_set_password_page");
        const int before = m_centres;
        dlg->loginButton(2)->click();
        QVERIFY(zortest::waitUntil([&] { return m_centres == before + 1; }, 15000));
        const QString lines = zortest::LogCapture::lines().join('\n');
        QVERIFY(!lines.contains(QStringLiteral("newpass1")));
        QVERIFY(!lines.contains(QStringLiteral("\"") + code));
    }

    void classCodeStartsTheClassroom()
    {
        const QString record = m_home->home() + "/classroom.jsonl";
        qputenv("STAND_IN_RECORD", record.toUtf8());
        qputenv("STAND_IN_MODE", "output");
        auto w = makeWindow();
        w->loginDialog()->findChild<QPushButton *>("classCodeButton")->click();
        QCiperAuthWindow *code = w->ciperWindow();
        QVERIFY(code->isVisible());
        QVERIFY(w->loginDialog()->isHidden());
        QTest::keyClicks(code->codeBox(0), "K");
        QTest::keyClicks(code->codeBox(1), "7");
        QTest::keyClicks(code->codeBox(2), "Q");
        QVERIFY(!code->enterButton()->isEnabled());
        QTest::keyClicks(code->codeBox(3), "2");
        QVERIFY(code->enterButton()->isEnabled());
        screenshot(w.get(), "signin_class_code");
        code->enterButton()->click();
        QVERIFY(zortest::waitUntil([&] { return zortest::readFile(record).count('\n') == 1; }, 15000));
        const QJsonObject started = QJsonDocument::fromJson(zortest::readFile(record).trimmed()).object();
        const QJsonObject param = QJsonDocument::fromJson(started.value("param").toString().toUtf8()).object();
        QCOMPARE(param.value("planId").toString(), QString::number(m_service->startParameter().value("planId").toVariant().toInt()));
        QCOMPARE(param.value("course_type").toString(), QStringLiteral("1"));
        QCOMPARE(Context::instance()->data()->accessToken, m_service->startParameter().value("token").toString());
        qunsetenv("STAND_IN_RECORD");
        qunsetenv("STAND_IN_MODE");

        // The classroom (the stand-in) has ended: the sign-in form is back.
        QVERIFY(zortest::waitUntil([&] { return !w->loginDialog()->isHidden(); }, 10000));
        QVERIFY(code->isHidden());
        w->onAuthCiperClicked();
        QVERIFY(code->isVisible());

        // Wrong codes: refused twice, then a lock counted on the button.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QVERIFY(zortest::waitUntil([&] { return code->codeBox(0)->text().isEmpty() || attempt == 0; }, 5000));
            for (int i = 0; i < 4; ++i)
                code->codeBox(i)->setText("Z");
            if (attempt < 2) {
                code->onWindowCiperAuth();
                QVERIFY(zortest::waitUntil([&] { return code->messageLabel()->text() == QStringLiteral("抱歉密令无效"); }, 15000));
                QVERIFY(zortest::waitUntil([&] { return code->messageLabel()->text().isEmpty(); }, 5000));
            } else {
                code->onWindowCiperAuth();
                QVERIFY(zortest::waitUntil([&] { return code->locked(); }, 15000));
            }
        }
        QVERIFY(zortest::waitUntil([&] { return code->enterButton()->text().startsWith("00:00:"); }, 3000));
        screenshot(w.get(), "signin_class_code_locked");
    }

    void promptAndSettingsScreenshots()
    {
        LoginPromptDialog box;
        box.setPrompt(QStringLiteral("当前网络不畅通，可尝试查看帮助解决"), QStringLiteral("查看帮助"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        screenshot(&box, "signin_prompt_box");
        SystemSetting settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        screenshot(&settings, "signin_system_settings");
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Pictures are read relative to the program's folder, as installed.
    QDir::setCurrent(zortest::appDir());
    TestSigninService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signin_service.moc"
