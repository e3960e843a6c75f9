// The main web window's title bar (log upload through the uploader, the
// menu), the agreement window of types 4 and 5, and page printing with its
// "print_finished" event, in a real web view against the development
// service.
#include "DevServiceFixture.h"
#include "PageScript.h"
#include "TestEnv.h"
#include "Wait.h"

#include "AboutDialog.h"
#include "Context.h"
#include "CourseListTitle.h"
#include "HybirdPluginManager.h"
#include "PrintHandler.h"
#include "PrivacyDialog.h"
#include "SystemMenu.h"
#include "Utils.h"
#include "WebMainWindow.h"
#include "WebUI.h"
#include "WebViewManager.h"
#include "WebWindowHooks.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using zortest::evalJs;

namespace {

zortest::DevServiceProcess *s_service = nullptr;
const char kUploadPath[] = "/vivadazive/api/log/getUploadConfig";

QList<QJsonObject> requestsTo(const QString &path)
{
    QList<QJsonObject> out;
    for (const QJsonObject &entry : s_service->requestLog())
        if (entry.value("path").toString() == path)
            out << entry;
    return out;
}

QList<QJsonObject> uploaderRuns(const QString &file)
{
    QList<QJsonObject> out;
    for (const QByteArray &line : zortest::readFile(file).split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

QString headerValue(const QJsonObject &entry, const QString &name)
{
    const QJsonObject headers = entry.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return QString();
}

QList<PrivacyDialog *> agreementWindows()
{
    QList<PrivacyDialog *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<PrivacyDialog *>(w))
            out << d;
    return out;
}

// True once the object is gone; runs the deletions Qt has deferred.
bool deleted(const QPointer<QObject> &o)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return o.isNull();
}

void saveShot(QWidget *w, const QString &name)
{
    QDir().mkpath(ZOR_BINARY_DIR "/screenshots");
    QVERIFY(w->grab().save(ZOR_BINARY_DIR "/screenshots/" + name));
}

}  // namespace

class TitlePrintTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void titleRowOrderAndTooltips();
    void uploadStartsUploaderWithConfigOnStdin_data();
    void uploadStartsUploaderWithConfigOnStdin();
    void secondUploadWhileRunningOnlyHints();
    void credentialsGoToServiceHostOnly();
    void menuRowsAndActions();
    void agreementWindowHidesWebWindow_data();
    void agreementWindowHidesWebWindow();
    void printReportsOutcome_data();
    void printReportsOutcome();

private:
    QJsonArray events(const QString &name);
    WebMainWindow *m_window = nullptr;
    QWebEnginePage *m_page = nullptr;
    QString m_record;
    QTemporaryDir m_dir;
};

void TitlePrintTest::initTestCase()
{
    QVERIFY2(s_service->start(), qPrintable(s_service->output()));
    // Qt networking trusts the service's own certificate authority.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(s_service->caBundle(), QSsl::Der));
    QSslConfiguration::setDefaultConfiguration(ssl);
    m_record = m_dir.filePath("uploader.jsonl");
    qputenv("UPLOADER_RECORD", m_record.toUtf8());
}

void TitlePrintTest::init()
{
    ContextData &record = *Context::instance()->data();
    record.loginUrl = s_service->httpBase() + "/vivadazive/page/student/start";
    record.host = s_service->httpsBase() + "/";
    record.getUploadConfigUrl = s_service->httpsBase() + kUploadPath;
    record.useragreementUrl = s_service->httpsBase() + "/vivadazive/page/agreement/user";
    record.privacyagreementUrl = s_service->httpsBase() + "/vivadazive/page/agreement/privacy";
    record.token = "tk-secret";
    record.uid = "u9";
    record.userId = 4321;
    record.logFileName = QDir::homePath() + "/zor_kx_student/logs/student_20261217.txt";
    QFile::remove(m_record);
    qputenv("UPLOADER_HOLD", "0");
    m_window = new WebMainWindow;
    m_window->show();
    m_page = m_window->webViewManager()->view()->page();
    QSignalSpy loaded(m_window->webViewManager(), &WebViewManager::loadFinished);
    QVERIFY(loaded.wait(15000));
}

void TitlePrintTest::cleanup()
{
    if (QProcess *p = m_window->titleBar()->uploaderProcess())
        p->waitForFinished(5000);
    delete m_window;
    m_window = nullptr;
    for (PrivacyDialog *d : agreementWindows())
        delete d;
    WebWindowHooks::reset();
    PrintHandler::setDialogRunner(nullptr);
    PrintHandler::setRenderer(nullptr);
}

QJsonArray TitlePrintTest::events(const QString &name)
{
    evalJs(m_page, "if (!window.__events) { window.__events = []; var o = window.handleListenEventFromNative;"
                   " window.handleListenEventFromNative = function (e) { window.__events.push(e); if (o) o(e); }; }");
    QJsonArray out;
    for (const QJsonValue v :
         QJsonDocument::fromJson(evalJs(m_page, "JSON.stringify(window.__events)").toString().toUtf8()).array()) {
        const QJsonObject e = v.isString() ? QJsonDocument::fromJson(v.toString().toUtf8()).object() : v.toObject();
        if (e.value("callbackId").toString() == name)
            out << e;
    }
    return out;
}

void TitlePrintTest::titleRowOrderAndTooltips()
{
    CourseListTitle *bar = m_window->titleBar();
    QCOMPARE(bar->height(), 56);
    QStringList order;
    QStringList tips;
    QHBoxLayout *row = bar->m_layout;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        if (QWidget *w = item->widget()) {
            order << (w == bar->uploadButton() ? QString("upload") : w->objectName());
            tips << w->toolTip();
        } else if (item->spacerItem()) {
            order << (item->spacerItem()->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding
                          ? QString("stretch")
                          : QString::number(item->spacerItem()->sizeHint().width()));
        }
    }
    QCOMPARE(order, (QStringList{"24", "appTitle", "stretch", "10", "10", "90", "upload", "10", "l_detect", "l_update",
                                 "l_menu", "l_min", "l_nor", "l_close"}));
    QCOMPARE(tips.mid(tips.size() - 6),
             (QStringList{"设备检测", "刷新", "菜单", "最小化", "最大化", "关闭"}));
    QVERIFY(!bar->uploadButton()->isVisible());
    QVERIFY2(!m_window->findChild<QWidget *>("widget_2")->isVisible(), "the title area stays hidden");
}

void TitlePrintTest::uploadStartsUploaderWithConfigOnStdin_data()
{
    QTest::addColumn<int>("userId");
    QTest::newRow("numeric user") << 4321;
    // The web window turns a non-numeric "userId" into 0.
    QTest::newRow("non-numeric user") << 0;
}

void TitlePrintTest::uploadStartsUploaderWithConfigOnStdin()
{
    QFETCH(int, userId);
    Context::instance()->data()->userId = userId;
    const int before = requestsTo(kUploadPath).size();
    emit HybirdPluginManager::instance()->vk_sig_uploadLog();
    QLabel *hint = nullptr;
    for (QLabel *l : m_window->findChildren<QLabel *>())
        if (l->text() == "日志上传中")
            hint = l;
    QVERIFY(hint && hint->isVisible());

    QVERIFY2(zortest::waitUntil([&] { return uploaderRuns(m_record).size() == 1; }, 10000), "the uploader ran");
    const QJsonObject run = uploaderRuns(m_record).first();
    QCOMPARE(run.value("args").toArray(), QJsonArray());
    const QJsonObject input = QJsonDocument::fromJson(run.value("stdin").toString().toUtf8()).object();
    QCOMPARE(input.keys(), (QStringList{"data", "logName", "logPath", "markId"}));
    QVERIFY(input.value("data").isObject());
    QCOMPARE(input.value("logName").toString(), QString("student_20261217.txt"));
    QCOMPARE(input.value("logPath").toString(), QDir::homePath() + "/zor_kx_student/logs/");
    QCOMPARE(input.value("markId"), QJsonValue(userId));

    const QList<QJsonObject> sent = requestsTo(kUploadPath);
    QCOMPARE(sent.size(), before + 1);
    const QJsonObject request = sent.last();
    QCOMPARE(request.value("channel").toString(), QString("https"));
    QCOMPARE(headerValue(request, "channel"), QString("re_zor"));
    QCOMPARE(headerValue(request, "UUId"), QString("u9"));
    QVERIFY(!headerValue(request, "token").isEmpty());
    QVERIFY(qAbs(headerValue(request, "timestamp").toLongLong() - QDateTime::currentSecsSinceEpoch()) < 60);
}

void TitlePrintTest::secondUploadWhileRunningOnlyHints()
{
    // The uploader stays long enough for the second press to meet it running
    // on a busy machine.
    qputenv("UPLOADER_HOLD", "8000");
    CourseListTitle *bar = m_window->titleBar();
    bar->onUploadLog();
    QVERIFY(zortest::waitUntil([&] { return uploaderRuns(m_record).size() == 1; }, 10000));
    // The uploader can write its record before this side has heard that it started.
    QVERIFY(zortest::waitUntil([&] { return bar->uploaderProcess()->state() == QProcess::Running; }, 10000));
    const int sent = requestsTo(kUploadPath).size();
    bar->onUploadLog();
    QTest::qWait(500);
    QCOMPARE(requestsTo(kUploadPath).size(), sent);
    QVERIFY(bar->uploaderProcess()->waitForFinished(30000));
    QCOMPARE(uploaderRuns(m_record).size(), 1);
}

void TitlePrintTest::credentialsGoToServiceHostOnly()
{
    // Same service, but named by a host the configuration did not come from.
    QUrl other(s_service->httpsBase() + kUploadPath);
    other.setHost(other.host() == "localhost" ? "127.0.0.1" : "localhost");
    Context::instance()->data()->getUploadConfigUrl = other.toString();
    const int before = requestsTo(kUploadPath).size();
    m_window->titleBar()->onUploadLog();
    QVERIFY2(zortest::waitUntil([&] { return uploaderRuns(m_record).size() == 1; }, 10000), "the uploader still runs");
    QCOMPARE(requestsTo(kUploadPath).size(), before);
    const QJsonObject input =
        QJsonDocument::fromJson(uploaderRuns(m_record).first().value("stdin").toString().toUtf8()).object();
    QCOMPARE(input.value("data").toObject(), QJsonObject());
}

void TitlePrintTest::menuRowsAndActions()
{
    QPointer<SystemMenu> menu = new SystemMenu;
    menu->popupAt(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(menu->size(), QSize(200, 130));
    QCOMPARE(menu->list()->count(), 2);
    QCOMPARE(menu->list()->itemWidget(menu->list()->item(0))->findChildren<QLabel *>().last()->text(), QString("检查更新"));
    QCOMPARE(menu->findChild<QLabel *>("menu_change_user")->text(), QString("关于我们"));
    saveShot(menu, "system-menu.png");

    int updateChecks = 0;
    WebWindowHooks::instance().checkUpdate = [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(m_window));
        ++updateChecks;
    };
    menu->list()->setCurrentRow(0);
    emit menu->list()->itemClicked(menu->list()->item(0));
    QCOMPARE(updateChecks, 1);
    QVERIFY(zortest::waitUntil([&] { return deleted(menu.data()); }, 2000));

    menu = new SystemMenu;
    menu->popupAt(QPoint(100, 100));
    QString shown;
    QTimer::singleShot(200, [&] {
        if (auto *about = qobject_cast<AboutDialog *>(QApplication::activeModalWidget())) {
            shown = about->versionText() + "|" + QString::number(about->width()) + "x" + QString::number(about->height());
            about->close();
        }
    });
    menu->list()->setCurrentRow(1);
    emit menu->list()->itemClicked(menu->list()->item(1));
    QVERIFY2(shown.startsWith("版本号 ") && shown.endsWith("|492x355"), qPrintable(shown));
}

void TitlePrintTest::agreementWindowHidesWebWindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("user agreement") << 4 << "/vivadazive/page/agreement/user";
    QTest::newRow("privacy policy") << 5 << "/vivadazive/page/agreement/privacy";
}

void TitlePrintTest::agreementWindowHidesWebWindow()
{
    QFETCH(int, type);
    QFETCH(QString, path);
    m_window->onEnterRoom(QJsonObject{{"type", type}});
    QVERIFY(!m_window->isVisible());
    QCOMPARE(agreementWindows().size(), 1);
    QPointer<PrivacyDialog> dialog = agreementWindows().first();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->documentUrl(), QUrl(s_service->httpsBase() + path));
    QCOMPARE(dialog->size(), QSize(364, 524));
    if (type == 5) {
        QTest::qWait(1500);
        saveShot(dialog, "privacy-dialog.png");
    }
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    QVERIFY(zortest::waitUntil([&] { return deleted(dialog.data()); }, 2000));
}

void TitlePrintTest::printReportsOutcome_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("renders");
    QTest::addColumn<bool>("status");
    QTest::newRow("printed") << true << true << true;
    QTest::newRow("dialog cancelled") << false << true << false;
    QTest::newRow("rendering failed") << true << false << false;
}

void TitlePrintTest::printReportsOutcome()
{
    QFETCH(bool, accept);
    QFETCH(bool, renders);
    QFETCH(bool, status);
    const QString pdf = m_dir.filePath(QString("page-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '-'));
    PrintHandler::setDialogRunner([&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    if (!renders)
        PrintHandler::setRenderer([](QWebEnginePage *, QPrinter *, std::function<void(bool)> done) {
            QTimer::singleShot(10, [done] { done(false); });
        });
    events("print_finished");
    m_window->onEnterRoom(QJsonObject{{"type", 10}});
    QVERIFY(zortest::waitUntil([&] { return events("print_finished").size() == 1; }, 20000));
    const QJsonObject event = events("print_finished").first().toObject();
    QCOMPARE(event.value("status"), QJsonValue(status));
    QCOMPARE(event.value("complete"), QJsonValue(true));
    QCOMPARE(event.value("errorMessage").toString().isEmpty(), status);
    if (status)
        QVERIFY(zortest::readFile(pdf).startsWith("%PDF"));
    else
        QVERIFY2(!QFile::exists(pdf), "nothing reaches the printer");
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    zortest::TempHome home;
    qputenv("XDG_CACHE_HOME", (home.home() + "/.cache").toUtf8());
    QApplication app(argc, argv);
    // The windows read their pictures relative to the program's folder.
    QDir::setCurrent(zortest::appDir());
    zortest::DevServiceProcess service({"--no-control"});
    s_service = &service;
    TitlePrintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_title_print.moc"
