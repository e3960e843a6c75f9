// Starts zorjw1v1_Student from a temporary installation (<install>/1.6.7.0/)
// against a local HTTPS server named as the "dev" configuration host.
#include "ConfigReply.h"
#include "ContextData.h"
#include "DevService.h"
#include "DevServiceFixture.h"
#include "HttpServer.h"
#include "SelfSignedCert.h"
#include "ServicePaths.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLockFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>
#include <memory>

using zor::http::Request;
using zor::http::Response;

class TestStudentProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reachesMainWindowAndRefusesSecondStart();
    void unreachableConfigurationStopsBeforeConsent();
    void missingConsentClearsCachesAndWaits();
    void boxesClosedFromOutsideEndWithTheirCodes();
    void trackingRoleRunsNoStartUp();
    void unusableLogFolderEndsWithOne();
    void developmentServiceConfigRoute();
    void programAgainstDevelopmentService();

private:
    QProcess *start(const QStringList &args = {}, const QString &platform = QStringLiteral("offscreen"));
    QString visibleWindowOf(QProcess *p);
    bool pressKeyOnWindowOf(QProcess *p, const QString &key);
    bool clickOnWindowOf(QProcess *p, const QList<QPoint> &points);
    QByteArray logText() const;
    QString install() const { return m_root->path() + "/install"; }
    QString consentMarker() const { return m_home->home() + "/.cache/zor_kx_student/zor-stu-agreed-file"; }

    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<zor::http::Server> m_server;
    QList<QProcess *> m_procs;
    QTemporaryDir m_tlsDir;
    zor::http::TlsIdentity m_identity;
};

void TestStudentProgram::initTestCase()
{
    QString error;
    m_identity = zor::http::loadOrCreateLoopbackIdentity(m_tlsDir.path(), &error);
    QVERIFY2(m_identity.isValid(), qPrintable(error));
}

void TestStudentProgram::init()
{
    m_home = std::make_unique<zortest::TempHome>();
    m_root = std::make_unique<QTemporaryDir>();
    const QString version = install() + "/1.6.7.0";
    QVERIFY(QDir().mkpath(version));
    QVERIFY(QFile::copy(STUDENT_PROGRAM, version + "/zorjw1v1_Student"));
    QVERIFY(zor::http::writeDerCertificate(m_identity.certificate, version + "/ca-bundle.crt"));

    m_server = std::make_unique<zor::http::Server>();
    m_server->setTls(m_identity.certificate, m_identity.key);
    QVERIFY(m_server->listen());
    QFile deploy(version + "/student_deploy.ini");
    QVERIFY(deploy.open(QIODevice::WriteOnly));
    deploy.write("[configHost]\ndev=127.0.0.1:" + QByteArray::number(m_server->port()) + "\n");
    deploy.close();

    QDir().mkpath(m_home->home() + "/zor_kx_student");
    QFile setting(m_home->home() + "/zor_kx_student/setting.ini");
    QVERIFY(setting.open(QIODevice::WriteOnly));
    setting.write("[env]\nUserEnv=dev\n");
    // The user has been asked before; a test about the first start removes it.
    QDir().mkpath(m_home->home() + "/.cache/zor_kx_student");
    QFile marker(consentMarker());
    QVERIFY(marker.open(QIODevice::WriteOnly));
}

void TestStudentProgram::cleanup()
{
    for (QProcess *p : m_procs) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(2000);
        }
        delete p;
    }
    m_procs.clear();
    m_server.reset();
    m_root.reset();
    m_home.reset();
}

QProcess *TestStudentProgram::start(const QStringList &args, const QString &platform)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home->home());
    env.insert("XDG_RUNTIME_DIR", m_home->runtimeDir());
    env.insert("XDG_CACHE_HOME", m_home->home() + "/.cache");
    env.insert("XDG_DATA_HOME", m_home->home() + "/.local/share");
    env.insert("QT_QPA_PLATFORM", platform);
    p->setProcessEnvironment(env);
    p->setProgram(install() + "/1.6.7.0/zorjw1v1_Student");
    p->setArguments(args);
    p->start();
    m_procs << p;
    return p;
}

// Presses a key in the program's one visible window on the test's X display,
// as a user would, through xdotool (the display has no window manager).
QString TestStudentProgram::visibleWindowOf(QProcess *p)
{
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(p->processId())});
    if (!search.waitForFinished(15000) || search.exitCode() != 0)
        return QString();
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n').value(0).trimmed();
}

bool TestStudentProgram::pressKeyOnWindowOf(QProcess *p, const QString &key)
{
    // The window found can be gone by the time the key is sent (the program
    // still setting its box up on a busy machine): look for it again. The key
    // goes to the focused window as a real input event; an event sent to a
    // window id failed with BadWindow when the box was remade meanwhile.
    for (int attempt = 0; attempt < 10 && p->state() == QProcess::Running; ++attempt) {
        const QString window = visibleWindowOf(p);
        if (!window.isEmpty() && QProcess::execute("xdotool", {"windowfocus", "--sync", window}) == 0
            && QProcess::execute("xdotool", {"key", key}) == 0)
            return true;
        p->waitForFinished(300);
    }
    return false;
}

// Clicks the given points of the window in turn until the program ends.
bool TestStudentProgram::clickOnWindowOf(QProcess *p, const QList<QPoint> &points)
{
    // The window is looked up again for every point: the program may remake
    // its box between two clicks on a busy machine.
    for (int round = 0; round < 3; ++round) {
        for (const QPoint &pt : points) {
            if (p->state() == QProcess::NotRunning || p->waitForFinished(100))
                return true;
            const QString window = visibleWindowOf(p);
            if (window.isEmpty())
                continue;
            QProcess::execute("xdotool", {"mousemove", "--sync", "--window", window, QString::number(pt.x()),
                                          QString::number(pt.y()), "click", "1"});
        }
        if (p->waitForFinished(2000))
            return true;
    }
    return p->state() == QProcess::NotRunning;
}

QByteArray TestStudentProgram::logText() const
{
    QByteArray all;
    const QString dir = m_home->home() + "/zor_kx_student/logs";
    for (const QString &f : QDir(dir).entryList({"student_*.txt"}, QDir::Files))
        all += zortest::readFile(dir + "/" + f);
    return all;
}

void TestStudentProgram::reachesMainWindowAndRefusesSecondStart()
{
    const QString base = m_server->baseUrl();
    m_server->route("POST", "/vivadazive/api/course/init", [base](const Request &) {
        return Response::json(QString(R"({"errcode":0,"data":{"host":"%1/",
            "h5UrlList":[{"name":"loginUrl","url":"%1/login"}],"rdUrlList":[]}})").arg(base).toUtf8());
    });
    for (const QString &f : {"1.6.6.9", "1.6.10.0", "backup", "x.y.z.w", "1.6.7"})
        QVERIFY(QDir().mkpath(install() + "/" + f));

    QProcess *first = start();
    QVERIFY(first->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText().contains("main window shown"); }, 20000),
             logText().constData());

    const QString logs = m_home->home() + "/zor_kx_student/logs";
    const QStringList files = QDir(logs).entryList({"student_*.txt"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression("^student_\\d{4}(_\\d\\d){5}\\.txt$").match(files.first()).hasMatch());
    const QByteArray log = logText();
    QVERIFY(log.contains("[Application][requestInfo] https://127.0.0.1:"));
    QVERIFY(log.contains("[KX] Application::update ==> end"));
    QVERIFY(log.contains("[KX] rm ==> " + install().toUtf8() + "/1.6.6.9"));
    QCOMPARE(m_server->requestsTo("/vivadazive/api/course/init").size(), 1);

    QVERIFY(!QDir(install() + "/1.6.6.9").exists());
    for (const QString &f : {"1.6.7.0", "1.6.10.0", "backup", "x.y.z.w", "1.6.7"})
        QVERIFY2(QDir(install() + "/" + f).exists(), qPrintable(f));

    // A second start stops at the single-instance step: its box waits for
    // the user, and it has written no log file of its own.
    QProcess *second = start();
    QVERIFY(second->waitForStarted(5000));
    QByteArray err;
    QVERIFY(zortest::waitUntil([&] {
        err += second->readAllStandardError();
        return err.contains("Application is running.");
    }, 15000));
    QCOMPARE(QDir(logs).entryList({"student_*.txt"}, QDir::Files).size(), 1);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestStudentProgram::unreachableConfigurationStopsBeforeConsent()
{
    m_server->close();
    QProcess *p = start();
    QVERIFY(p->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText().contains("onGetConfigResult"); }, 20000),
             logText().constData());
    QTest::qWait(300);
    // The retry box is up: start-up waits there and goes no further.
    QCOMPARE(p->state(), QProcess::Running);
    QVERIFY(!logText().contains("[KX] Application::update ==> start"));
}

void TestStudentProgram::missingConsentClearsCachesAndWaits()
{
    const QString base = m_server->baseUrl();
    m_server->route("POST", "/vivadazive/api/course/init", [base](const Request &) {
        return Response::json(QString(R"({"errcode":0,"data":{"host":"%1/",
            "h5UrlList":[{"name":"loginUrl","url":"%1/login"}],"rdUrlList":[]}})").arg(base).toUtf8());
    });
    QVERIFY(QFile::remove(consentMarker()));
    const QString data = m_home->home() + "/.local/share";
    const QStringList caches{data + "/zorjw1v1_Student/QtWebEngine/Default/x", data + "/ZorLiveRoomStu/QtWebEngine/y"};
    for (const QString &f : caches) {
        QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()));
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QProcess *p = start();
    QVERIFY(p->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText().contains("clearCache"); }, 20000), logText().constData());
    for (const QString &f : caches)
        QVERIFY2(zortest::waitUntil([&] { return !QFile::exists(f); }, 5000), qPrintable(f));
    // The consent dialog holds start-up: no main window while nobody answers.
    QTest::qWait(1500);
    QVERIFY(p->state() == QProcess::Running);
    QVERIFY(!logText().contains("main window shown"));
}

// The start-up's exits as the user meets them: the program's own box on the
// display, closed from outside, and the process's exit code seen by its parent.
void TestStudentProgram::boxesClosedFromOutsideEndWithTheirCodes()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("needs an X display and xdotool (tools/install-deps.sh)");

    // A second start: "程序正在运行中！" confirmed ends with 2.
    const QString base = m_server->baseUrl();
    m_server->route("POST", "/vivadazive/api/course/init", [base](const Request &) {
        return Response::json(QString(R"({"errcode":0,"data":{"host":"%1/",
            "h5UrlList":[{"name":"loginUrl","url":"%1/login"}],"rdUrlList":[]}})").arg(base).toUtf8());
    });
    QProcess *first = start();
    QVERIFY(first->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText().contains("main window shown"); }, 20000),
             logText().constData());
    QProcess *second = start({}, "xcb");
    QVERIFY(second->waitForStarted(5000));
    QByteArray err;
    QVERIFY(zortest::waitUntil([&] {
        err += second->readAllStandardError();
        return err.contains("Application is running.");
    }, 15000));
    QVERIFY(pressKeyOnWindowOf(second, "Return"));
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 2);
    QCOMPARE(first->state(), QProcess::Running);
    first->terminate();
    QVERIFY(first->waitForFinished(10000));

    // No configuration: the retry box cancelled ends with 4, nothing stored.
    m_server->close();
    QProcess *p = start({}, "xcb");
    QVERIFY(p->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText().contains("onGetConfigResult"); }, 20000),
             logText().constData());
    // The box has one button ("重试"); cancelling is its title bar's close
    // control, a 14-pixel square near the top-right corner of the 412x187 box.
    QVERIFY(clickOnWindowOf(p, {{391, 28}, {388, 28}, {394, 28}, {391, 25}, {391, 31}}));
    QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(10000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 4);
}

void TestStudentProgram::trackingRoleRunsNoStartUp()
{
    // Started as a tracking process whose main process is gone: it ends with
    // 0 without a lock, a log file or a configuration request.
    QProcess *p = start({"--zor-track-process", "--zor-track-server=/nonexistent/sock"});
    p->write("00\n");
    p->closeWriteChannel();
    QVERIFY(p->waitForFinished(15000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QVERIFY(QDir(m_home->home() + "/zor_kx_student/logs").entryList({"student_*.txt"}, QDir::Files).isEmpty());
    QVERIFY(m_server->requests().isEmpty());
    QLockFile lock(m_home->home() + "/.cache/zor_kx_student/zor_kx_lock_stu");
    QVERIFY(lock.tryLock(0));
}

void TestStudentProgram::unusableLogFolderEndsWithOne()
{
    // A file where the log folder belongs: the log library refuses it.
    QFile blocker(m_home->home() + "/zor_kx_student/logs");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess *p = start();
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 1);
    const QByteArray err = p->readAllStandardError();
    QVERIFY(err.contains("Create log file failed."));
    const QRegularExpressionMatch m = QRegularExpression("tracking process started, pid (\\d+)").match(err);
    QVERIFY2(m.hasMatch(), err.constData());
    const QString stat = "/proc/" + m.captured(1) + "/stat";
    // Gone, or ended and waiting to be reaped by whoever adopted it.
    QVERIFY(zortest::waitUntil([&] {
        const QByteArray s = zortest::readFile(stat);
        return s.isEmpty() || s.contains(") Z ");
    }, 5000));
    QVERIFY(m_server->requests().isEmpty());
    // The lock went with the process.
    QLockFile lock(m_home->home() + "/.cache/zor_kx_student/zor_kx_lock_stu");
    QVERIFY(lock.tryLock(0));
}

void TestStudentProgram::developmentServiceConfigRoute()
{
    QTemporaryDir state;
    zor::dev::Options options;
    options.stateDir = state.path();
    options.appDir = state.path();
    options.controlServer = false;
    zor::dev::DevService service(options);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));

    QNetworkAccessManager nam;
    auto post = [&](const QByteArray &body, int *status) {
        QNetworkRequest req(QUrl(service.httpsBase() + "/vivadazive/api/course/init"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(service.caBundleFile(), QSsl::Der));
        req.setSslConfiguration(ssl);
        QNetworkReply *reply = nam.post(req, body);
        zortest::waitUntil([reply] { return reply->isFinished(); }, 10000);
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray out = reply->readAll();
        delete reply;
        return QJsonDocument::fromJson(out).object();
    };

    int status = 0;
    const QJsonObject reply = post("{\"type\":1}", &status);
    QCOMPARE(status, 200);
    const QString base = service.httpsBase();
    const QJsonObject data = reply.value("data").toObject();
    QCOMPARE(data.value("host").toString(), base + "/");
    // Every address is the service's; the start page is its plain HTTP one,
    // which the web view loads without the service's own certificate.
    for (const char *list : {"h5UrlList", "rdUrlList"}) {
        for (const QJsonValue &v : data.value(list).toArray()) {
            const QString name = v.toObject().value("name").toString();
            const QString expectedBase = name == "loginUrl" ? service.httpBase() : base;
            QVERIFY2(v.toObject().value("url").toString().startsWith(expectedBase + "/"), qPrintable(name));
        }
    }
    ContextData record;
    QVERIFY(ConfigReply::apply(record, reply));
    QVERIFY(!record.loginUrl.isEmpty());
    QVERIFY(!record.getUploadConfigUrl.isEmpty());
    QCOMPARE(record.courseInfoUrl, service.serviceUrl(zor::dev::paths::kEnterRoom));
    QCOMPARE(record.evaluationUrl, service.serviceUrl(zor::dev::paths::kClassEvaluation));

    post("{\"type\":2}", &status);
    QCOMPARE(status, 400);
}

void TestStudentProgram::programAgainstDevelopmentService()
{
    const QString version = install() + "/1.6.7.0";
    zortest::DevServiceProcess dev({"--app-dir", version});
    QVERIFY2(dev.start(), qPrintable(dev.output()));
    QFile deploy(version + "/student_deploy.ini");
    QVERIFY(deploy.open(QIODevice::WriteOnly));
    deploy.write("[configHost]\ndev=" + QUrl(dev.httpsBase()).authority().toUtf8() + "\n");
    deploy.close();

    QProcess *p = start();
    QVERIFY(p->waitForStarted(5000));
    QVERIFY2(zortest::waitUntil([&] { return logText().contains("main window shown"); }, 20000),
             logText().constData());
    const QByteArray log = logText();
    QVERIFY(log.contains("strSaveNoteImageUrl " + dev.httpsBase().toUtf8() + "/"));
    bool seen = false;
    for (const QJsonObject &entry : dev.requestLog())
        seen = seen || entry.value("path").toString() == "/vivadazive/api/course/init";
    QVERIFY(seen);
}

QTEST_GUILESS_MAIN(TestStudentProgram)
#include "tst_student_program.moc"
