// After the student program's main web window has shown the service's start
// page (which carries the session token) and the program has ended, no file
// under the home folder holds the token: the page's web profile keeps its
// cache, cookies, history and storage in memory only.
#include "DevServiceFixture.h"
#include "PageScript.h"
#include "TestEnv.h"
#include "Wait.h"

#include "Context.h"
#include "Utils.h"
#include "WebMainWindow.h"
#include "WebUI.h"
#include "WebViewManager.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

const char kPageRole[] = "--show-start-page";

// The program's part: the main web window on the start page, loaded twice
// (a reload is served from the cache when there is one), then a normal end.
int showStartPage(const QString &startUrl)
{
    Context::instance()->data()->loginUrl = startUrl;
    Utils::setSettingValue("privacy", "privacy", "true");
    Utils::setConfigValue("version", "ver", "1.6.7.0");
    auto *window = new WebMainWindow;
    window->show();
    QWebEnginePage *page = window->webViewManager()->view()->page();
    const auto bridgeReady = [page] {
        return zortest::evalJs(page, "document.getElementById('log').textContent.indexOf('version ') >= 0").toBool();
    };
    for (int load = 0; load < 2; ++load) {
        QSignalSpy loaded(window->webViewManager(), &WebViewManager::loadFinished);
        if (load == 1)
            window->webViewManager()->reload();
        if (!loaded.wait(15000) || !zortest::waitUntil(bridgeReady, 10000))
            return 2;
    }
    delete window;
    return 0;
}

// Files under folder whose bytes hold needle.
QStringList filesHolding(const QString &folder, const QByteArray &needle)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink() && zortest::readFile(path).contains(needle))
            found << path;
    }
    return found;
}

}  // namespace

class WebTokenAtRestTest : public QObject
{
    Q_OBJECT
private slots:
    void noFileUnderHomeHoldsTheToken();
};

void WebTokenAtRestTest::noFileUnderHomeHoldsTheToken()
{
    zortest::TempHome home;
    zortest::DevServiceProcess service({"--no-control"});
    QVERIFY2(service.start(), qPrintable(service.output()));
    const QByteArray token = service.startParameter().value("token").toString().toUtf8();
    QVERIFY(token.size() >= 8);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_CACHE_HOME");
    env.remove("XDG_DATA_HOME");
    env.remove("XDG_CONFIG_HOME");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {kPageRole, service.httpBase() + "/vivadazive/page/student/start"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QVERIFY(!service.requestLog().isEmpty());
    const QStringList holding = filesHolding(home.home(), token);
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join('\n')));
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (argc == 3 && qstrcmp(argv[1], kPageRole) == 0) {
        QApplication app(argc, argv);
        return showStartPage(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    WebTokenAtRestTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_token_at_rest.moc"
