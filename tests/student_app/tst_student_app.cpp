// The student program's application object in this process: log file and
// message handler, single instance, the configuration request over HTTPS,
// window dragging and the network back end choice.
#include "Application.h"
#include "Context.h"
#include "HttpServer.h"
#include "MessageBoxW.h"
#include "ModalWait.h"
#include "NetworkHelper.h"
#include "PixmapButton.h"
#include "SelfSignedCert.h"
#include "TestEnv.h"
#include "Utils.h"
#include "Wait.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

using zor::http::Request;
using zor::http::Response;

namespace {

quint16 g_port = 0;   // the "dev" configuration host of this test

// Names 127.0.0.1:port as the "dev" configuration host in the program
// folder's deployment file.
bool writeDeployFile(const QString &dir, quint16 port)
{
    QFile deploy(dir + "/student_deploy.ini");
    if (!deploy.open(QIODevice::WriteOnly))
        return false;
    deploy.write("[configHost]\ndev=127.0.0.1:" + QByteArray::number(port) + "\n");
    return true;
}

QByteArray configReply(const QString &base)
{
    return QString(R"({"errcode":0,"errmsg":"","data":{"host":"%1/","locktime_jw":"lock/time",
        "h5UrlList":[{"name":"loginUrl","url":"%1/pages/login.html"},{"name":"evaluationUrl","url":"%1/eval"}],
        "rdUrlList":[{"name":"courseInfoUrl","url":"%1/api/enter"},{"name":"getDeviceScore","url":"%1/api/score"}]}})")
        .arg(base).toUtf8();
}

}  // namespace

class TestStudentApp : public QObject {
    Q_OBJECT
public:
    explicit TestStudentApp(Application *app) : m_app(app) {}

private slots:
    void initTestCase();
    void logFileAndMessageHandler();
    void messagePieces_data();
    void messagePieces();
    void singleInstance();
    void configurationFillsRecord();
    void configurationFailureOffersRetry_data();
    void configurationFailureOffersRetry();
    void retryAfterFailureSucceeds();
    void windowDrag_data();
    void windowDrag();
    void networkBackEnd_data();
    void networkBackEnd();

private:
    bool startServer();
    Application *m_app;
    std::unique_ptr<zor::http::Server> m_server;
    QTemporaryDir m_tlsDir;
    zor::http::TlsIdentity m_identity;
    // What the configuration endpoint answers; tests replace it.
    std::function<Response()> m_answer;
};

bool TestStudentApp::startServer()
{
    m_server = std::make_unique<zor::http::Server>();
    m_server->setTls(m_identity.certificate, m_identity.key);
    m_server->route("POST", "/vivadazive/api/course/init", [this](const Request &) { return m_answer(); });
    // Listen on a port of the system's choosing (a port picked earlier could
    // have been taken by a test running beside this one), then name it as the
    // "dev" configuration host.
    if (!m_server->listen(0))
        return false;
    g_port = m_server->port();
    return writeDeployFile(QCoreApplication::applicationDirPath(), g_port);
}

void TestStudentApp::initTestCase()
{
    // The program trusts the CA bundle in its folder, read when networking
    // starts: write it, then start networking again.
    QString error;
    m_identity = zor::http::loadOrCreateLoopbackIdentity(m_tlsDir.path(), &error);
    QVERIFY2(m_identity.isValid(), qPrintable(error));
    QVERIFY2(zor::http::writeDerCertificate(m_identity.certificate,
                                            QCoreApplication::applicationDirPath() + "/ca-bundle.crt", &error),
             qPrintable(error));
    zor::network::NetworkHelper::cleanup();
    zor::network::NetworkHelper::initialize();
    QVERIFY(startServer());
    Utils::setSettingValue("env", "UserEnv", "dev");
    m_app->loadSettings();
    QCOMPARE(Utils::userEnv(), QString("dev"));
}

void TestStudentApp::logFileAndMessageHandler()
{
    // The test framework put its own handler in place of the program's.
    const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    QString folder;
    const bool created = createLogFile(folder);
    QCOMPARE(folder, QDir::homePath() + "/zor_kx_student/logs");
    const QString name = Context::instance()->data()->logFileName;
    QVERIFY2(QRegularExpression("^student_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$").match(name).hasMatch(),
             qPrintable(name));
    qInfo() << "path C:\\Users\\stu\\file.txt";
    qWarning() << "libpng warning: iCCP: known incorrect sRGB profile";
    qInstallMessageHandler(previous);
    QVERIFY(created);
    const QByteArray log = zortest::readFile(folder + "/" + name);
    QVERIFY(log.contains("Create log path:"));
    QVERIFY(log.contains("Info: path C:Usersstufile.txt"));
    QVERIFY(!log.contains("libpng warning"));
}

void TestStudentApp::messagePieces_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QByteArray>("firstStart");
    QTest::newRow("short info") << "hello" << int(QtInfoMsg) << QList<int>{11} << QByteArray("Info: hello");
    QTest::newRow("50000 bytes: three lines, each cut to the buffer")
        << QString(50000, 'x') << int(QtDebugMsg) << QList<int>{20479, 20479, 9047} << QByteArray("Debug: xxx");
    QTest::newRow("exactly two pieces") << QString(40960, 'y') << int(QtWarningMsg) << QList<int>{20479, 20479}
                                        << QByteArray("Warning: yyy");
    QTest::newRow("backslashes removed") << "a\\b\\\\c" << int(QtCriticalMsg) << QList<int>{13}
                                         << QByteArray("Critical: abc");
    QTest::newRow("dropped: libpng") << "libpng warning: x" << int(QtWarningMsg) << QList<int>{} << QByteArray();
    QTest::newRow("dropped: style noise") << "selectedTextBackgroundColor x" << int(QtDebugMsg) << QList<int>{}
                                          << QByteArray();
    QTest::newRow("noise later in the text is kept") << "x libpng warning:" << int(QtDebugMsg) << QList<int>{24}
                                                     << QByteArray("Debug: x libpng");
}

void TestStudentApp::messagePieces()
{
    QFETCH(QString, message);
    QFETCH(int, type);
    QFETCH(QList<int>, sizes);
    QFETCH(QByteArray, firstStart);
    const QList<QByteArray> pieces = ::messagePieces(QtMsgType(type), message);
    QList<int> got;
    for (const QByteArray &p : pieces)
        got << p.size();
    QCOMPARE(got, sizes);
    if (!pieces.isEmpty())
        QVERIFY(pieces.first().startsWith(firstStart));
}

void TestStudentApp::singleInstance()
{
    QLockFile other(Application::lockPath());
    QVERIFY(other.tryLock(0));
    QVERIFY(m_app->isRunning());

    QString text, button;
    bool titleBar = true;
    whenModalShown([&](QWidget *w) {
        auto *box = qobject_cast<MessageBoxW *>(w);
        QVERIFY(box);
        text = box->messageLabel()->text();
        titleBar = box->titleWidget()->isVisible();
        button = box->ok1Button()->text();
        QVERIFY(!box->cancelButton()->isVisible());
        QTest::mouseClick(box->ok1Button(), Qt::LeftButton);
    });
    Application::showRunningBox();
    QCOMPARE(text, QString("程序正在运行中！"));
    QCOMPARE(button, QString("确定"));
    QVERIFY(!titleBar);

    other.unlock();
    QVERIFY(!m_app->isRunning());
}

void TestStudentApp::configurationFillsRecord()
{
    const QString base = m_server->baseUrl();
    m_server->clearRequests();
    m_answer = [base] { return Response::json(configReply(base)); };
    ContextData *rec = Context::instance()->data();
    rec->lockTimeUrl.clear();

    QVERIFY(m_app->getConfig());
    QCOMPARE(m_app->configResult(), 0);
    QCOMPARE(rec->host, base + "/");
    QCOMPARE(rec->loginUrl, base + "/pages/login.html");
    QCOMPARE(rec->courseInfoUrl, base + "/api/enter");
    QCOMPARE(rec->getDeviceScore, base + "/api/score");
    QCOMPARE(rec->lockTimeUrl, base + "/lock/time");
    QCOMPARE(rec->urlArray.size(), 2);

    const QList<Request> reqs = m_server->requestsTo("/vivadazive/api/course/init");
    QCOMPARE(reqs.size(), 1);
    QVERIFY(reqs.first().tls);
    QCOMPARE(reqs.first().method, QByteArray("POST"));
    QCOMPARE(reqs.first().body, QByteArray("{\"type\":1}"));
    QCOMPARE(reqs.first().header("content-type"), QByteArray("application/json"));
}

void TestStudentApp::configurationFailureOffersRetry_data()
{
    QTest::addColumn<QByteArray>("reply");   // empty: nobody listens
    QTest::newRow("unreachable") << QByteArray();
    QTest::newRow("reply without data") << QByteArray(R"({"errcode":0,"errmsg":"ok"})");
    QTest::newRow("service error code") << QByteArray(R"({"errcode":1001,"errmsg":"bad","data":{"host":"x"}})");
    QTest::newRow("not json") << QByteArray("<html>busy</html>");
}

void TestStudentApp::configurationFailureOffersRetry()
{
    QFETCH(QByteArray, reply);
    if (reply.isEmpty())
        QVERIFY(writeDeployFile(QCoreApplication::applicationDirPath(), zortest::refusingLoopbackPort()));
    m_answer = [reply] { return Response::json(reply); };
    ContextData *rec = Context::instance()->data();
    rec->host = "before";

    QString title, text, button;
    whenModalShown([&](QWidget *w) {
        auto *box = qobject_cast<MessageBoxW *>(w);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->messageLabel()->text();
        button = box->ok1Button()->text();
        QTest::mouseClick(box->closeButton(), Qt::LeftButton);
    });
    QVERIFY(!m_app->getConfig());
    QCOMPARE(m_app->configResult(), 1);
    QCOMPARE(title, QString("错误"));
    QCOMPARE(text, QString("获取配置文件失败，请您检查网络后重试"));
    QCOMPARE(button, QString("重试"));
    QCOMPARE(rec->host, QString("before"));

    QVERIFY(writeDeployFile(QCoreApplication::applicationDirPath(), g_port));
}

void TestStudentApp::retryAfterFailureSucceeds()
{
    const QString base = m_server->baseUrl();
    m_server->clearRequests();
    auto healthy = std::make_shared<bool>(false);
    m_answer = [base, healthy] {
        return *healthy ? Response::json(configReply(base)) : Response::json("{\"errcode\":503}", 503);
    };
    int boxes = 0;
    whenModalShown([&](QWidget *w) {
        ++boxes;
        *healthy = true;
        QTest::mouseClick(qobject_cast<MessageBoxW *>(w)->ok1Button(), Qt::LeftButton);
    });
    QVERIFY(m_app->getConfig());
    QCOMPARE(boxes, 1);
    QCOMPARE(m_server->requestsTo("/vivadazive/api/course/init").size(), 2);
    QCOMPARE(Context::instance()->data()->loginUrl, base + "/pages/login.html");
}

void TestStudentApp::windowDrag_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::newRow("inside the top 60 pixels") << 60 << true;
    QTest::newRow("just below") << 61 << false;
}

void TestStudentApp::windowDrag()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    QWindow window;
    window.setObjectName("webWindow");
    window.resize(400, 300);
    window.show();
    QSignalSpy spy(m_app, &Application::sigWindowMove);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, pressY), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(110, pressY + 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(110, pressY + 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    QMouseEvent after(QEvent::MouseMove, QPointF(150, pressY + 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &after);   // released: no drag any more

    QCOMPARE(spy.count(), moves ? 1 : 0);
    if (moves) {
        QCOMPARE(spy.first().at(0).toString(), QString("webWindow"));
        QCOMPARE(spy.first().at(1).toInt(), 10);
        QCOMPARE(spy.first().at(2).toInt(), 5);
    }
}

void TestStudentApp::networkBackEnd_data()
{
    QTest::addColumn<QString>("value");   // "-": key absent
    QTest::addColumn<bool>("curl");
    QTest::newRow("word inside a longer text") << "use-QtNetWorker-please" << false;
    QTest::newRow("other letter case") << "qtnetworker" << true;
    QTest::newRow("absent") << "-" << true;
}

void TestStudentApp::networkBackEnd()
{
    QFETCH(QString, value);
    QSettings s(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat);
    if (value == "-")
        s.remove("NetConfig/config");
    else
        s.setValue("NetConfig/config", value);
    s.sync();
    Application::chooseNetworkBackEnd();
    QTEST(zor::network::NetworkHelper::curlNetworkRequested(), "curl");
}

int main(int argc, char **argv)
{
    zortest::TempHome home;
    g_port = zortest::freeLoopbackPort();
    // The program folder's deployment file names this test's server as the
    // "dev" configuration host.
    if (!writeDeployFile(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath(), g_port))
        return 1;

    Application app(argc, argv);
    TestStudentApp test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_student_app.moc"
