// The in-class evaluation dialog (address, loading the service's page, the
// header drag, the page closing it, the leave that follows), the praise
// animation (frames, timing, pictures, clean-up) and the manual help dialog
// (request body, replies, the text limit).
#include "DevServiceFixture.h"
#include "HttpServer.h"
#include "LogCapture.h"
#include "ModalWait.h"
#include "SelfSignedCert.h"
#include "TestEnv.h"
#include "Wait.h"

#include "ChatAreaManager.h"
#include "ClassroomPlugins.h"
#include "DataCenter.h"
#include "InClassEvalDialog.h"
#include "IrcMessageManager.h"
#include "ManualHelpDialog.h"
#include "MessagingHooks.h"
#include "NetworkHelper.h"
#include "PixmapButton.h"
#include "PraiseAnimation.h"
#include "SoundPlayer.h"
#include "VkBridgeConfig.h"
#include "VkPluginManager.h"
#include "WebUI.h"
#include "WebViewManager.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QLabel>
#include <QMovie>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUrlQuery>
#include <QtTest>

namespace {

zortest::DevServiceProcess *s_service = nullptr;

QString screenshotDir()
{
    const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The teacher's class-over notice as the session delivers it.
void classOver()
{
    IrcMessageManager::instance()->ircNotifyMsg("teacher", R"({"type":"100","status":2})", "#room");
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}

// The page of the dialog has its bridge (the script answers from native).
bool bridgeUp(WebUI *view)
{
    bool up = false;
    bool done = false;
    view->page()->runJavaScript("!!window._vkbridge && typeof qt !== 'undefined'", [&](const QVariant &v) {
        up = v.toBool();
        done = true;
    });
    zortest::waitUntil([&] { return done; }, 5000);
    return up;
}

}  // namespace

class EvaluationTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // evaluation
    void addressIsCompletedAndEncoded_data();
    void addressIsCompletedAndEncoded();
    void addressCheck_data();
    void addressCheck();
    void refusedAddressShowsNothingAndLeavesAfterNotice();
    void addressLogLineHasNoToken();
    void dialogLoadsPageAndHeaderDrags();
    void pageCallClosesWithThanksAndLeaveFollows();
    void secondClassOverReplacesFirstDialog();

    // praise
    void secondLabelPlacement_data();
    void secondLabelPlacement();
    void praisePlaysFifteenFramesThenClears();
    void praiseShowsItsOwnName();
    void longNameIsElided();
    void arcTextFollowsArc();
    void praiseWidgetPaintsFrameScaled();
    void nothingStaysAfterPraises();
    void praiseDuringPraiseIsIgnored();

    // manual help
    void helpRequestBody_data();
    void helpRequestBody();
    void helpReply_data();
    void helpReply();
    void helpNothingTickedSendsNothing();
    void helpOnlyToHttpsAddress();
    void helpTextLimit();
    void helpPasteIntoMiddleKeepsFirstPart();
    void helpLongPasteKeepsHundred();
    void helpPageStaysAfterSuccess();

private:
    QString evaluationBase() const { return s_service->startParameter().value("classEvaluationUrl").toString(); }
    QString token() const { return s_service->startParameter().value("token").toString(); }
    void setLesson(const QString &base)
    {
        DataCenter *d = DataCenter::instance();
        d->setClassEvaluationUrl(base);
        d->setToken(token());
        d->setUid("u-77");
        d->setPlanId(42);
        d->setEvaluationOpen(1);
    }
    ManualHelpDialog *makeHelp();

    QString m_bundleCopy;
    QStringList m_toasts;
    QList<qint64> m_leaves;
    QElapsedTimer m_clock;
    zor::http::Server m_help;
    std::unique_ptr<ManualHelpDialog> m_dialog;
    QJsonObject m_nextReply;
};

void EvaluationTest::initTestCase()
{
    QVERIFY2(s_service->start(), qPrintable(s_service->output()));
    // The web engine trusts the service's certificate through the program's
    // bundle; Qt networking through its default configuration.
    m_bundleCopy = QCoreApplication::applicationDirPath() + "/ca-bundle.crt";
    QFile::remove(m_bundleCopy);
    QVERIFY(QFile::copy(s_service->caBundle(), m_bundleCopy));
    VkBridgeConfig config;
    config.serviceOrigins = QStringList{s_service->httpsBase()};
    VkPluginManager::instance()->setAllowList(config.allowList());
    m_clock.start();

    QTemporaryDir tls;
    QString error;
    const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(s_service->stateDir() + "/help-tls", &error);
    QVERIFY2(id.isValid(), qPrintable(error));
    m_help.setTls(id.certificate, id.key);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QList<QSslCertificate>{id.certificate});
    QSslConfiguration::setDefaultConfiguration(ssl);
    m_help.route("POST", "/help", [this](const zor::http::Request &) {
        return zor::http::Response::json(QJsonDocument(m_nextReply).toJson(QJsonDocument::Compact));
    });
    QVERIFY(m_help.listen());
}

void EvaluationTest::cleanupTestCase()
{
    QFile::remove(m_bundleCopy);
    s_service->stop();
}

void EvaluationTest::init()
{
    MessagingHooks::reset();
    MessagingHooks &h = MessagingHooks::instance();
    m_toasts.clear();
    m_leaves.clear();
    h.showToast = [this](const QString &text, int kind, int ms) {
        m_toasts << QStringLiteral("%1|%2|%3").arg(text).arg(kind).arg(ms);
    };
    h.leaveRoom = [this](const QJsonObject &) { m_leaves << m_clock.elapsed(); };
    h.showClassEvaluation = [] { InClassEvalDialog::runOver(nullptr); };
    h.sendRecordStatus = [](int) {};
    setLesson(evaluationBase());
    m_nextReply = QJsonObject{{"error_code", 0}};
    m_help.clearRequests();
}

// --- evaluation ----------------------------------------------------------------

void EvaluationTest::addressIsCompletedAndEncoded_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "https://eval.test/A" << "T" << "U"
                           << "https://eval.test/A?token=T&channel=re_zor&appType=PC&uuid=U&AppverCode=1.6.7.0&markId=42";
    QTest::newRow("delimiters in values") << "https://eval.test/A" << "a&b=c" << "u v+w"
        << "https://eval.test/A?token=a%26b%3Dc&channel=re_zor&appType=PC&uuid=u%20v%2Bw&AppverCode=1.6.7.0&markId=42";
    QTest::newRow("fragment and hash") << "https://eval.test/A" << "x#y" << "%41"
        << "https://eval.test/A?token=x%23y&channel=re_zor&appType=PC&uuid=%2541&AppverCode=1.6.7.0&markId=42";
    QTest::newRow("empty address") << "" << "T" << "U"
                                   << "?token=T&channel=re_zor&appType=PC&uuid=U&AppverCode=1.6.7.0&markId=42";
}

void EvaluationTest::addressIsCompletedAndEncoded()
{
    QFETCH(QString, base);
    QFETCH(QString, token);
    QFETCH(QString, uid);
    QFETCH(QString, expected);
    QCOMPARE(InClassEvalDialog::buildUrl(base, token, uid, 42).toString(QUrl::FullyEncoded), expected);
    // The page reads back exactly the values given.
    const QUrlQuery back(InClassEvalDialog::buildUrl(base, token, uid, 42));
    QCOMPARE(back.queryItemValue("token", QUrl::FullyDecoded), token);
    QCOMPARE(back.queryItemValue("uuid", QUrl::FullyDecoded), uid);
}

void EvaluationTest::addressCheck_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    const QUrl service(s_service->httpsBase());
    QTest::newRow("service https") << s_service->httpsBase() + "/vivadazive/page/evaluation?token=T" << true;
    QTest::newRow("plain http") << QString("http://127.0.0.1:%1/e").arg(service.port()) << false;
    QTest::newRow("foreign https") << "https://eval.elsewhere.test/e" << false;
    QTest::newRow("other port") << QString("https://127.0.0.1:%1/e").arg(service.port() + 1) << false;
    QTest::newRow("no address") << "?token=T" << false;
}

void EvaluationTest::addressCheck()
{
    QFETCH(QString, url);
    QTEST(InClassEvalDialog::urlAllowed(QUrl(url)), "allowed");
}

void EvaluationTest::refusedAddressShowsNothingAndLeavesAfterNotice()
{
    for (const QString &base : {QString("http://127.0.0.1:1/e"), QString("https://eval.elsewhere.test/e")}) {
        setLesson(base);
        m_leaves.clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("class evaluation not shown"));
        const qint64 at = m_clock.elapsed();
        classOver();
        QVERIFY(!InClassEvalDialog::current());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(zortest::waitUntil([&] { return !m_leaves.isEmpty(); }, 4000));
        QVERIFY2(qAbs(m_leaves.first() - at - 2000) <= 150, qPrintable(QString::number(m_leaves.first() - at)));
    }
}

void EvaluationTest::addressLogLineHasNoToken()
{
    DataCenter::instance()->setToken("tok-SECRET-9");
    zortest::LogCapture log;
    zortest::LogCapture::clear();
    const QString url = InClassEvalDialog::getUrl();
    QVERIFY(url.contains("tok-SECRET-9"));
    bool logged = false;
    for (const QString &line : zortest::LogCapture::lines()) {
        QVERIFY2(!line.contains("SECRET"), qPrintable(line));
        logged = logged || (line.contains("InClassEvalDialog::getUrl url:") && line.contains("markId=42"));
    }
    QVERIFY(logged);
}

void EvaluationTest::dialogLoadsPageAndHeaderDrags()
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    bool checked = false;
    whenModalShown([&](QWidget *w) {
        auto *dialog = qobject_cast<InClassEvalDialog *>(w);
        QVERIFY(dialog);
        QTimer::singleShot(30000, dialog, &QDialog::close);  // never hang the test
        QCOMPARE(dialog->size(), QSize(430, 272));
        QCOMPARE(dialog->geometry().center(), window.geometry().center());
        WebUI *view = dialog->webViewManager()->view();
        QVERIFY(zortest::waitUntil([&] { return view->url().path() == "/vivadazive/page/evaluation" && !view->title().isEmpty() && view->title() != view->url().toString(); }, 20000));
        QCOMPARE(view->title(), QStringLiteral("课堂评价"));
        QCOMPARE(QUrlQuery(view->url()).queryItemValue("markId"), QStringLiteral("42"));
        QVERIFY(zortest::waitUntil([&] { return bridgeUp(view); }, 10000));
        QTest::qWait(300);
        QVERIFY(dialog->grab().save(screenshotDir() + "/evaluation-dialog.png"));
        const QPoint before = dialog->pos();
        sendMouse(dialog->header(), QEvent::MouseButtonPress, QPoint(50, 16));
        sendMouse(dialog->header(), QEvent::MouseMove, QPoint(80, 6));
        QCOMPARE(dialog->pos() - before, QPoint(30, -10));
        sendMouse(dialog->header(), QEvent::MouseButtonRelease, QPoint(80, 6));
        // After the release a move drags nothing.
        sendMouse(dialog->header(), QEvent::MouseMove, QPoint(120, 20));
        QCOMPARE(dialog->pos() - before, QPoint(30, -10));
        checked = true;
        dialog->closeButton()->click();
    });
    QVERIFY(InClassEvalDialog::runOver(&window));
    QVERIFY(checked);
    QTRY_VERIFY(!InClassEvalDialog::current());
}

void EvaluationTest::pageCallClosesWithThanksAndLeaveFollows()
{
    qint64 closedAt = -1;
    QPointer<InClassEvalDialog> seen;
    whenModalShown([&](QWidget *w) {
        seen = qobject_cast<InClassEvalDialog *>(w);
        QVERIFY(seen);
        QTimer::singleShot(30000, seen, &QDialog::close);  // never hang the test
        WebUI *view = seen->webViewManager()->view();
        QVERIFY(zortest::waitUntil([&] { return view->title() == QStringLiteral("课堂评价") && bridgeUp(view); }, 20000));
        connect(seen, &QDialog::finished, [&] { closedAt = m_clock.elapsed(); });
        view->page()->runJavaScript("window.sendEvaluation()");
    });
    classOver();
    QVERIFY(closedAt > 0);
    QCOMPARE(m_toasts, QStringList{QStringLiteral("感谢您的参与|0|1000")});
    QTRY_VERIFY(seen.isNull());
    QVERIFY(m_leaves.isEmpty());
    QVERIFY(zortest::waitUntil([&] { return !m_leaves.isEmpty(); }, 4000));
    QVERIFY2(qAbs(m_leaves.first() - closedAt - 2000) <= 150, qPrintable(QString::number(m_leaves.first() - closedAt)));
}

void EvaluationTest::secondClassOverReplacesFirstDialog()
{
    QPointer<InClassEvalDialog> first;
    QPointer<InClassEvalDialog> second;
    bool firstGoneBeforeSecond = false;
    whenModalShown([&](QWidget *w) {
        first = qobject_cast<InClassEvalDialog *>(w);
        QTimer::singleShot(30000, w, &QWidget::close);  // never hang the test
        whenModalShown([&](QWidget *w2) {
            second = qobject_cast<InClassEvalDialog *>(w2);
            QTimer::singleShot(30000, w2, &QWidget::close);
            firstGoneBeforeSecond = first.isNull() && second && InClassEvalDialog::current() == second;
            second->close();
        });
        InClassEvalDialog::runOver(nullptr);
    });
    InClassEvalDialog::runOver(nullptr);
    QVERIFY(firstGoneBeforeSecond);
    QTRY_VERIFY(second.isNull());
}

// --- praise ----------------------------------------------------------------------

void EvaluationTest::secondLabelPlacement_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("wide") << QSize(1920, 1080) << QPoint(1441, 966);
    QTest::newRow("narrow") << QSize(1000, 1080) << QPoint(628, 701);
}

void EvaluationTest::secondLabelPlacement()
{
    QFETCH(QSize, window);
    QFETCH(QPoint, pos);
    QCOMPARE(PixmapMovie::secondLabelPos(window.width(), window.height()), pos);
    QWidget host;
    host.resize(window);
    MovieSource source(nullptr, &host);
    QCOMPARE(source.player()->secondLabel()->geometry(), QRect(pos, QSize(32, 88)));
    QCOMPARE(source.player()->firstLabel()->geometry(),
             QRect((window.width() - 520) / 2, (window.height() - 240) / 2, 200, 200));
    QVERIFY(!source.player()->firstLabel()->isVisible());
    // The pictures beside the program decode: 200 x 200 and 32 x 88, animated.
    QVERIFY(source.player()->firstMovie()->isValid());
    QVERIFY(source.player()->firstMovie()->frameCount() > 1);
    QVERIFY(source.player()->firstMovie()->jumpToFrame(0));
    QCOMPARE(source.player()->firstMovie()->currentImage().size(), QSize(200, 200));
    QVERIFY(source.player()->secondMovie()->jumpToFrame(0));
    QCOMPARE(source.player()->secondMovie()->currentImage().size(), QSize(32, 88));
}

void EvaluationTest::praisePlaysFifteenFramesThenClears()
{
    QWidget host;
    host.resize(1920, 1080);
    host.show();
    QList<QImage> frames;
    QList<qint64> times;
    QElapsedTimer clock;
    ChatAreaManager *chat = ChatAreaManager::instance();
    QSignalSpy chatFrames(chat, &ChatAreaManager::praiseImageFrame);
    // As at room entry: the sound's player is built on the sound thread
    // before the first praise.
    const bool output = !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
    PraiseAnimation::prepareSound();
    if (output)
        QVERIFY(zortest::waitUntil([] { return SoundPlayer::mediaPlayerCount() >= 1; }, 15000));
    clock.start();
    QVERIFY(PraiseAnimation::start(QStringLiteral("小明"), chat, &host));
    MovieSource *source = PraiseAnimation::current();
    QVERIFY(source);
    QSignalSpy finished(source, &MovieSource::finished);
    bool heard = false;
    connect(source->sound(), &SoundPlayer::playingChanged, [&heard](bool on) { heard = heard || on; });
    connect(source, &MovieSource::imageAvailable, [&](const QImage &image) {
        frames << image;
        times << clock.elapsed();
    });
    QVERIFY(source->player()->firstLabel()->isVisible());
    QVERIFY(source->player()->secondLabel()->isVisible());
    QVERIFY(source->sound()->isStarted());
    QVERIFY(zortest::waitUntil([&] { return finished.count() == 1; }, 5000));
    QCOMPARE(frames.size(), 15);
    QCOMPARE(chatFrames.count(), 15);
    // The cheering sound reached its player (where there is an output).
    QCOMPARE(heard, output);
    // 100 ms apart; a late tick (a busy machine) delays the rest and is
    // never made up by a burst.
    int onTime = 0;
    for (int i = 1; i < times.size(); ++i) {
        const qint64 gap = times[i] - times[i - 1];
        QVERIFY2(gap >= 60, qPrintable(QString::number(gap)));
        onTime += gap <= 160 ? 1 : 0;
    }
    QVERIFY2(onTime >= 12, qPrintable(QString::number(onTime)));
    // The rays turn 10 degrees a frame: a point 24 degrees above the right
    // side lies in a ray every third frame.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(alphaAt(frames[i], 423, 154) > 0, i % 3 == 0);
    // The last five fade; an opaque point of the card shows the alpha.
    const QList<int> fades{213, 170, 128, 85, 43};
    QCOMPARE(alphaAt(frames[9], 240, 172), 255);
    for (int k = 0; k < 5; ++k)
        QVERIFY2(qAbs(alphaAt(frames[10 + k], 240, 172) - fades[k]) <= 1,
                 qPrintable(QString::number(alphaAt(frames[10 + k], 240, 172))));
    // Then the widget holds no frame.
    QVERIFY(PraiseAnimation::frame().isNull());
    QTRY_VERIFY(!PraiseAnimation::current());
    // A frame over a window for people to look at.
    QWidget window;
    window.resize(1280, 720);
    window.setStyleSheet("background-color: rgb(40, 44, 60);");
    PraiseWidget *shown = PraiseAnimation::widget();
    shown->setParent(&window);
    shown->setGeometry(QRect(540, 260, 200, 200));
    shown->setImage(frames[4]);
    window.show();
    QTest::qWait(50);
    const bool shotSaved = window.grab().save(screenshotDir() + "/praise-frame.png");
    shown->finish();
    shown->setParent(nullptr);
    QVERIFY(shotSaved);
}

void EvaluationTest::praiseShowsItsOwnName()
{
    // Two praises one after the other: each shows all fifteen frames of its
    // own name, as composed here on the GUI thread, whenever the composing
    // elsewhere finished.
    QWidget host;
    host.resize(1280, 720);
    host.show();
    const QStringList names{QStringLiteral("小明"), QStringLiteral("欧阳小红")};
    QList<QList<QImage>> shown;
    for (const QString &name : names) {
        QVERIFY(PraiseAnimation::start(name, nullptr, &host));
        MovieSource *source = PraiseAnimation::current();
        QVERIFY(source);
        QList<QImage> frames;
        connect(source, &MovieSource::imageAvailable, [&frames](const QImage &image) { frames << image; });
        QVERIFY(zortest::waitUntil([] { return !PraiseAnimation::current(); }, 5000));
        shown << frames;
    }
    QList<QList<QImage>> expected;
    for (const QString &name : names)
        expected << MovieSource::composeFrames(name);
    QVERIFY(expected[0][0] != expected[1][0]);  // the name is in the picture
    for (int n = 0; n < names.size(); ++n) {
        QCOMPARE(shown[n].size(), 15);
        for (int i = 0; i < 15; ++i)
            QVERIFY2(shown[n][i] == expected[n][i], qPrintable(QStringLiteral("%1 frame %2").arg(names[n]).arg(i)));
    }
}

void EvaluationTest::longNameIsElided()
{
    const QString shortText = MovieSource::praiseText(QStringLiteral("小明"));
    QCOMPARE(shortText, QStringLiteral("老师表扬小明"));
    const QString longText = MovieSource::praiseText(QString(40, QChar(0x738B)));
    QVERIFY(longText.endsWith(QChar(0x2026)));
    QVERIFY(longText.startsWith(QStringLiteral("老师表扬")));
    QVERIFY(QFontMetricsF(MovieSource::praiseFont()).horizontalAdvance(longText) <= 245.0);
}

void EvaluationTest::arcTextFollowsArc()
{
    QFont font = MovieSource::praiseFont();
    const QString text = QStringLiteral("老师表扬小明同学");
    const QFontMetricsF fm(font);
    const QRectF br = fm.boundingRect(text);
    const double half = br.width() / 2;
    QVERIFY(MovieSource::arcTextImage(half - 1, text, font, Qt::white).isNull());
    QVERIFY(MovieSource::arcTextImage(0, "", font, Qt::white).isNull());
    const double radius = 300;
    const QImage arc = MovieSource::arcTextImage(radius, text, font, Qt::white).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!arc.isNull());
    QCOMPARE(arc.width(), int(std::ceil(br.width() + 2 * br.height())));
    auto topInk = [&](int x0, int x1) {
        for (int y = 0; y < arc.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (qAlpha(arc.pixel(x, y)) > 64)
                    return y;
        return -1;
    };
    // The first character stands highest, the middle lowest by R - d.
    const double wc = fm.horizontalAdvance(text.at(0));
    const int leftTop = topInk(int(br.height()), int(br.height() + wc));
    const int midTop = topInk(int(br.height() + half - wc / 2), int(br.height() + half + wc / 2));
    const double sag = radius - std::sqrt(radius * radius - half * half);
    QVERIFY(leftTop >= 0 && midTop >= 0);
    QVERIFY2(qAbs((midTop - leftTop) - sag * (1 - std::pow((half - wc / 2) / half, 2))) <= 4 || midTop - leftTop > sag / 2,
             qPrintable(QStringLiteral("%1 %2 %3").arg(leftTop).arg(midTop).arg(sag)));
    // The bottom row holds ink: the picture is cut there.
    bool ink = false;
    for (int x = 0; x < arc.width(); ++x)
        ink = ink || qAlpha(arc.pixel(x, arc.height() - 1)) != 0;
    QVERIFY(ink);
}

void EvaluationTest::praiseWidgetPaintsFrameScaled()
{
    PraiseWidget w;
    w.resize(200, 200);
    QImage frame(480, 470, QImage::Format_ARGB32);
    frame.fill(QColor(200, 30, 30));
    w.setImage(frame);
    w.setImage(QImage());  // a null frame is ignored
    const QImage shot = w.grab().toImage();
    QCOMPARE(QColor(shot.pixel(100, 100)), QColor(200, 30, 30));
    QCOMPARE(QColor(shot.pixel(1, 100)), QColor(200, 30, 30));
    QVERIFY(QColor(shot.pixel(100, 0)) != QColor(200, 30, 30));  // aspect kept: a band at the top
    w.finish();
    QVERIFY(w.image().isNull());
}

void EvaluationTest::nothingStaysAfterPraises()
{
    QWidget host;
    host.resize(1280, 720);
    host.show();
    QList<QPointer<QObject>> parts;
    bool shotSaved = false;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(PraiseAnimation::start(QStringLiteral("第%1次").arg(i), nullptr, &host));
        MovieSource *source = PraiseAnimation::current();
        if (i == 0) {
            QTest::qWait(450);
            shotSaved = host.grab().save(screenshotDir() + "/praise-pictures.png");
        }
        parts << source << source->player()->firstLabel() << source->player()->secondLabel()
              << source->player()->firstMovie() << source->player()->secondMovie() << source->sound();
        QVERIFY(zortest::waitUntil([] { return !PraiseAnimation::current(); }, 5000));
    }
    QTRY_VERIFY(std::all_of(parts.begin(), parts.end(), [](const QPointer<QObject> &p) { return p.isNull(); }));
    QVERIFY(host.findChildren<QLabel *>().isEmpty());
    QVERIFY(shotSaved);
}

void EvaluationTest::praiseDuringPraiseIsIgnored()
{
    ChatAreaManager *chat = ChatAreaManager::instance();
    QSignalSpy records(chat, &ChatAreaManager::logToUpload);
    chat->onPraiseName(QStringLiteral("甲"));
    QVERIFY(PraiseAnimation::current());
    MovieSource *first = PraiseAnimation::current();
    chat->onPraiseName(QStringLiteral("乙"));
    QVERIFY(!PraiseAnimation::start(QStringLiteral("丙"), chat));
    QCOMPARE(PraiseAnimation::current(), first);
    QCOMPARE(records.count(), 1);
    QVERIFY(zortest::waitUntil([] { return !PraiseAnimation::current(); }, 5000));
    // Once it has played, the next praise plays and is recorded.
    chat->onPraiseName(QStringLiteral("丁"));
    QVERIFY(PraiseAnimation::current());
    QCOMPARE(records.count(), 2);
    QVERIFY(zortest::waitUntil([] { return !PraiseAnimation::current(); }, 5000));
}

// --- manual help -----------------------------------------------------------------

ManualHelpDialog *EvaluationTest::makeHelp()
{
    m_dialog = std::make_unique<ManualHelpDialog>();
    m_dialog->setRequestAddress(m_help.baseUrl() + "/help");
    m_dialog->show();
    return m_dialog.get();
}

void EvaluationTest::helpRequestBody_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("question");
    QTest::newRow("other only, no text") << QList<int>{7} << "" << ",7" << "";
    QTest::newRow("all seven") << QList<int>{1, 2, 3, 4, 5, 6, 7} << "x" << ",1,2,3,4,5,6,7" << "x";
    QTest::newRow("sound and writing, blanks trimmed") << QList<int>{3, 1} << "  no sound \n" << ",1,3" << "no sound";
}

void EvaluationTest::helpRequestBody()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, text);
    ManualHelpDialog *d = makeHelp();
    // A session token waiting for the service never goes to the help host.
    zor::network::NetworkHelper::setServiceHosts({"service.test"});
    zor::network::NetworkHelper::addRawHeader("token", "tok-must-not-leak");
    for (int code : ticked)
        d->problemBox(code)->setChecked(true);
    d->textEdit()->setPlainText(text);
    d->sendSeekHelp();
    QVERIFY(!d->sendButton()->isEnabled());
    QVERIFY(zortest::waitUntil([&] { return m_help.requests().size() == 1 && d->sendButton()->isEnabled(); }, 10000));
    const zor::http::Request req = m_help.requests().first();
    const QJsonObject body = QJsonDocument::fromJson(req.body).object();
    QTEST(body.value("type").toString(), "type");
    QTEST(body.value("question").toString(), "question");
    QCOMPARE(body.value("client_version").toString(), QStringLiteral("1.6.7.0"));
    QCOMPARE(body.value("course_id").toInt(), 42);
    QCOMPARE(body.value("user_type").toInt(), 0);
    QVERIFY(req.header("token").isEmpty());
    QCOMPARE(QString::fromUtf8(req.body).indexOf("\"client_version\""), 1);  // keys in sorted order
    zor::network::NetworkHelper::clearRawHeaders();
}

void EvaluationTest::helpReply_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("warning");
    QTest::newRow("no error_code") << QJsonObject{{"msg", "ok"}} << 1 << false;
    QTest::newRow("error_code 0") << QJsonObject{{"error_code", 0}} << 1 << false;
    QTest::newRow("error_code 1") << QJsonObject{{"error_code", 1}} << 0 << true;
}

void EvaluationTest::helpReply()
{
    QFETCH(QJsonObject, reply);
    m_nextReply = reply;
    ManualHelpDialog *d = makeHelp();
    d->problemBox(2)->setChecked(true);
    d->sendSeekHelp();
    QVERIFY(zortest::waitUntil([&] { return d->sendButton()->isEnabled(); }, 10000));
    QTEST(d->pages()->currentIndex(), "page");
    QTEST(d->warningLabel()->isVisible(), "warning");
    if (d->warningLabel()->isVisible())
        QCOMPARE(d->warningLabel()->text(), QStringLiteral("提示：网络错误，请检查网络"));
    QVERIFY(d->grab().save(screenshotDir() + QStringLiteral("/help-page%1.png").arg(d->pages()->currentIndex())));
}

void EvaluationTest::helpNothingTickedSendsNothing()
{
    ManualHelpDialog *d = makeHelp();
    d->textEdit()->setPlainText("help");
    d->sendSeekHelp();
    QVERIFY(d->warningLabel()->isVisible());
    QCOMPARE(d->warningLabel()->text(), QStringLiteral("提示：请您选择问题"));
    QVERIFY(d->sendButton()->isEnabled());
    QTest::qWait(200);
    QCOMPARE(m_help.requests().size(), 0);
}

void EvaluationTest::helpOnlyToHttpsAddress()
{
    ManualHelpDialog *d = makeHelp();
    zor::http::Server plain;
    QVERIFY(plain.listen());
    for (const QString &address : {plain.baseUrl() + "/help", QString()}) {
        d->setRequestAddress(address);
        d->problemBox(1)->setChecked(true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no https help address"));
        d->sendSeekHelp();
        QVERIFY(zortest::waitUntil([&] { return d->sendButton()->isEnabled(); }, 5000));
        QCOMPARE(d->warningLabel()->text(), QStringLiteral("提示：网络错误，请检查网络"));
        QCOMPARE(d->pages()->currentIndex(), 0);
    }
    QTest::qWait(100);
    QCOMPARE(plain.requests().size(), 0);
}

void EvaluationTest::helpTextLimit()
{
    ManualHelpDialog *d = makeHelp();
    QTextEdit *edit = d->textEdit();
    edit->setFocus();
    QVERIFY(d->placeholderLabel()->isVisible());
    edit->setPlainText(QString(99, 'a'));
    QVERIFY(!d->placeholderLabel()->isVisible());
    QVERIFY(d->counterLabel()->text().contains(">99<"));
    QVERIFY(d->counterLabel()->styleSheet().contains("#999999"));
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::End);
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_B);
    QCOMPARE(edit->toPlainText().size(), 100);
    QVERIFY(d->counterLabel()->text().contains(">100<"));
    QVERIFY(d->counterLabel()->text().contains("/100"));
    QVERIFY(d->counterLabel()->styleSheet().contains("#FF683E"));
    c = edit->textCursor();
    c.setPosition(10);
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_C);
    QCOMPARE(edit->toPlainText(), QString(99, 'a') + "b");
    QCOMPARE(edit->textCursor().position(), 100);
}

void EvaluationTest::helpPasteIntoMiddleKeepsFirstPart()
{
    ManualHelpDialog *d = makeHelp();
    QTextEdit *edit = d->textEdit();
    const QString before = QString(45, 'x') + QString(45, 'y');
    edit->setPlainText(before);
    QTextCursor c = edit->textCursor();
    c.setPosition(45);
    edit->setTextCursor(c);
    edit->insertPlainText(QStringLiteral("0123456789") + QString(20, 'z'));  // one edit, as a paste is
    QCOMPARE(edit->toPlainText(), QString(45, 'x') + "0123456789" + QString(45, 'y'));
    QCOMPARE(edit->textCursor().position(), 100);
}

void EvaluationTest::helpLongPasteKeepsHundred()
{
    ManualHelpDialog *d = makeHelp();
    QString text;
    for (int i = 0; i < 150; ++i)
        text += QChar('a' + i % 26);
    d->textEdit()->insertPlainText(text);
    QCOMPARE(d->textEdit()->toPlainText(), text.left(100));
}

void EvaluationTest::helpPageStaysAfterSuccess()
{
    ManualHelpDialog *d = makeHelp();
    d->problemBox(5)->setChecked(true);
    d->textEdit()->setPlainText("net");
    d->sendSeekHelp();
    QVERIFY(zortest::waitUntil([&] { return d->pages()->currentIndex() == 1; }, 10000));
    d->closeDialog();
    QVERIFY(!d->isVisible());
    QVERIFY(!d->problemBox(5)->isChecked());
    QVERIFY(d->textEdit()->toPlainText().isEmpty());
    QVERIFY(d->counterLabel()->text().contains(">0<"));
    d->show();
    QCOMPARE(d->pages()->currentIndex(), 1);
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    zortest::TempHome home;
    QApplication app(argc, argv);
    registerClassroomPlugins();
    zortest::DevServiceProcess service;
    s_service = &service;
    EvaluationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_evaluation.moc"
