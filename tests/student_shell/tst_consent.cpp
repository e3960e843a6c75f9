// Consent before the first web window and the about box.
#include "AboutDialog.h"
#include "Application.h"
#include "Context.h"
#include "ModalWait.h"
#include "ProtocolDialog.h"
#include "TestEnv.h"
#include "TestSuites.h"
#include "Utils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

namespace {

// Stands in for the system browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The point inside the text browser's viewport where `words` are shown.
QPoint wordsAt(QTextBrowser *browser, const QString &words)
{
    const int at = browser->document()->toPlainText().indexOf(words);
    if (at < 0)
        return QPoint(-1, -1);
    QTextCursor cursor(browser->document());
    cursor.setPosition(at + words.size() / 2);
    return browser->cursorRect(cursor).center();
}

}  // namespace

class TestConsent : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void markerDecidesAndClearsCaches();
    void clearCacheFollowsNoLink();
    void buttonsStoreAnswerAndCloseDialog_data();
    void buttonsStoreAnswerAndCloseDialog();
    void formAndTitle();
    void linksOpenTheNamedDocument_data();
    void linksOpenTheNamedDocument();
    void linksOutsideServiceStayClosed();
    void aboutShowsInstalledVersion();

private:
    std::unique_ptr<zortest::TempHome> m_home;
    QByteArray m_oldCache, m_oldData;
    QString m_oldCwd;
    UrlRecorder m_browser;
};

void TestConsent::init()
{
    m_home = std::make_unique<zortest::TempHome>();
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CACHE_HOME", (m_home->home() + "/.cache").toUtf8());
    qputenv("XDG_DATA_HOME", (m_home->home() + "/.local/share").toUtf8());
    ContextData &record = *Context::instance()->data();
    record.host = "https://svc.example.test/";
    record.privacyagreementUrl = "https://svc.example.test/agreement/privacy";
    record.useragreementUrl = "https://svc.example.test/agreement/user";
    m_browser.opened.clear();
    QDesktopServices::setUrlHandler("https", &m_browser, "open");
    QDesktopServices::setUrlHandler("http", &m_browser, "open");
    // The dialogs read their pictures relative to the program's folder.
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(zortest::appDir());
}

void TestConsent::cleanup()
{
    QDir::setCurrent(m_oldCwd);
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    qputenv("XDG_CACHE_HOME", m_oldCache);
    qputenv("XDG_DATA_HOME", m_oldData);
    if (m_oldCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    if (m_oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    m_home.reset();
}

void TestConsent::markerDecidesAndClearsCaches()
{
    QVERIFY(Application::consentMarkerPath().startsWith(m_home->home() + "/.cache/zor_kx_student/"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    const QString classroom = QFileInfo(data).absolutePath() + "/ZorLiveRoomStu";
    const QStringList cleared{data + "/cache/a/b.bin", data + "/QtWebEngine/Default/c", classroom + "/cache/QtWebEngine/d",
                              classroom + "/QtWebEngine/e"};
    const QStringList kept{data + "/setting.txt", classroom + "/cache/other/f", classroom + "/keep.txt"};
    for (const QString &p : cleared + kept)
        touch(p);

    touch(Application::consentMarkerPath());
    QVERIFY(Application::isAgreed());
    for (const QString &p : cleared + kept)
        QVERIFY2(QFile::exists(p), qPrintable(p + " kept while the marker exists"));

    QVERIFY(QFile::remove(Application::consentMarkerPath()));
    QVERIFY(!Application::isAgreed());
    for (const QString &p : cleared)
        QVERIFY2(!QFile::exists(p), qPrintable(p + " removed"));
    for (const QString &p : kept)
        QVERIFY2(QFile::exists(p), qPrintable(p + " kept"));
}

void TestConsent::clearCacheFollowsNoLink()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    const QString classroom = QFileInfo(data).absolutePath() + "/ZorLiveRoomStu";
    const QString outside = m_home->home() + "/precious";
    touch(outside + "/cache/QtWebEngine/doc.txt");
    touch(outside + "/engine/doc.txt");
    touch(outside + "/inner/doc.txt");
    QDir().mkpath(classroom);
    QDir().mkpath(data + "/QtWebEngine");
    // A linked folder on the way, a linked folder as the target, a link inside.
    QVERIFY(QFile::link(outside + "/cache", classroom + "/cache"));
    QVERIFY(QFile::link(outside + "/engine", classroom + "/QtWebEngine"));
    QVERIFY(QFile::link(outside + "/inner", data + "/QtWebEngine/linked"));
    Application::clearCache();
    QVERIFY(QFile::exists(outside + "/cache/QtWebEngine/doc.txt"));
    QVERIFY(QFile::exists(outside + "/engine/doc.txt"));
    QVERIFY(QFile::exists(outside + "/inner/doc.txt"));
    QVERIFY(!QFileInfo::exists(data + "/QtWebEngine"));
}

void TestConsent::buttonsStoreAnswerAndCloseDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("agree") << "pbtn_agree" << QVariant("true");
    QTest::newRow("disagree") << "pbtn_disagree" << QVariant("false");
    QTest::newRow("close") << "pbtn_close" << QVariant();
}

void TestConsent::buttonsStoreAnswerAndCloseDialog()
{
    QFETCH(QString, button);
    QFETCH(QVariant, stored);
    bool clicked = false;
    whenModalShown([&](QWidget *w) {
        auto *b = w->findChild<QPushButton *>(button);
        QVERIFY(qobject_cast<ProtocolDialog *>(w) && b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        clicked = true;
    });
    // Returns (start-up goes on) whatever the answer.
    QVERIFY(Application::showProtocolDialog());
    QVERIFY(clicked);
    const QVariant value = Utils::getSettingValue("Privacy", "Privacy");
    if (stored.isValid())
        QCOMPARE(value.toString(), stored.toString());
    else
        QVERIFY2(!value.isValid() || value.toString().isEmpty(), "close writes nothing");
}

void TestConsent::formAndTitle()
{
    ProtocolDialog dialog;
    dialog.show();
    QCOMPARE(dialog.size(), QSize(364, 524));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    auto *title = dialog.findChild<QLabel *>("label_title");
    QCOMPARE(title->text(), QString("澄溪1对1协议须知"));
    QCOMPARE(title->pos(), QPoint(50, 81));
    QVERIFY(!dialog.findChild<QPushButton *>("pbtn_back")->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>("pbtn_Ikown")->isVisible());
    auto *browser = dialog.findChild<QTextBrowser *>("textBrowser");
    QCOMPARE(browser->document()->blockCount(), 17);
    QVERIFY(browser->document()->toPlainText().contains("1对1学生版隐私政策》与《澄溪·"));
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        QCOMPARE(b.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QDir().mkpath(ZOR_BINARY_DIR "/screenshots");
    QVERIFY(dialog.grab().save(ZOR_BINARY_DIR "/screenshots/consent-dialog.png"));
}

void TestConsent::linksOpenTheNamedDocument_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("document");
    QTest::newRow("privacy policy, line 4") << "1对1学生版隐私政策》" << "https://svc.example.test/agreement/privacy";
    QTest::newRow("privacy policy, line 3") << "读《澄溪" << "https://svc.example.test/agreement/privacy";
    QTest::newRow("user agreement, line 5") << "1对1学生版用户协议》" << "https://svc.example.test/agreement/user";
    QTest::newRow("user agreement, line 4") << "《澄溪·" << "https://svc.example.test/agreement/user";
    QTest::newRow("plain words") << "平台如何保护" << "";
}

void TestConsent::linksOpenTheNamedDocument()
{
    QFETCH(QString, words);
    QFETCH(QString, document);
    ProtocolDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *browser = dialog.findChild<QTextBrowser *>("textBrowser");
    // The first character of "读《澄溪" is plain text; aim at the link part.
    const QString target = words.startsWith("读") ? words.mid(1) : words;
    const QPoint at = wordsAt(browser, target);
    QVERIFY(at.x() >= 0);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m_browser.opened, document.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(document)});
    QVERIFY2(dialog.isVisible(), "a link keeps the dialog open");
}

void TestConsent::linksOutsideServiceStayClosed()
{
    ContextData &record = *Context::instance()->data();
    record.privacyagreementUrl = "http://svc.example.test/agreement/privacy";
    record.useragreementUrl = "https://elsewhere.example.test/agreement/user";
    ProtocolDialog dialog;
    dialog.onAnchorClicked(QUrl("procol-1"));
    dialog.onAnchorClicked(QUrl("procol-2"));
    QVERIFY(m_browser.opened.isEmpty());
}

void TestConsent::aboutShowsInstalledVersion()
{
    Utils::setConfigValue("version", "ver", "1.6.7.0");
    QPointer<AboutDialog> about = new AboutDialog;
    QCOMPARE(about->versionText(), QString("版本号 1.6.7.0"));
    QVERIFY(about->testAttribute(Qt::WA_DeleteOnClose));
    about->setTitle("关于我们", "color: #000000;");
    about->setFixedSize(492, 385);
    about->show();
    QDir().mkpath(ZOR_BINARY_DIR "/screenshots");
    QVERIFY(about->grab().save(ZOR_BINARY_DIR "/screenshots/about-box.png"));
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(about.isNull(), "closing deletes the box");

    // Without the key the line ends after the label. Later cases of this
    // program read the same config.ini: put the value back at once.
    const QString ini = QCoreApplication::applicationDirPath() + "/../config.ini";
    const QByteArray saved = zortest::readFile(ini);
    QFile::remove(ini);
    about = new AboutDialog;
    const QString bare = about->versionText();
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(saved);
    f.close();
    delete about;
    QCOMPARE(bare, QString("版本号 "));
}

QObject *makeConsentTest() { return new TestConsent; }

#include "tst_consent.moc"
