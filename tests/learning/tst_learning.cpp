// The student centre under Xvfb without a service: the learning centre's
// holder and pages, the evaluation page's address table and channel, the
// lesson cards and strip, the calendar and week strip, the class list's page
// commands and the student-centre window's replay and evaluation rules.
// Screenshots of the learning centre, the cards with the week strip and
// calendar, and the evaluation page go to build/screenshots/.

#include "Calendar.h"
#include "ClassCards.h"
#include "ClassEvaluateWidget.h"
#include "ClassListWidget.h"
#include "Context.h"
#include "DataProvider.h"
#include "HttpServer.h"
#include "LearnCenterHooks.h"
#include "LearnCenterWidget.h"
#include "LearnSmallWidgets.h"
#include "ReplayOverlays.h"
#include "ReplayPlayPage.h"
#include "StudentCentreWindow.h"
#include "SyntheticPullStream.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QFile>
#include <QTcpSocket>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWebSocket>

using namespace replay;

namespace {

void screenshot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
    QTest::qWait(400);
    QVERIFY(w->screen()->grabWindow(0, w->x(), w->y(), w->width(), w->height())
                .save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/%1.png").arg(name)));
}

CourseCardInfo lesson(const QDate &day, int hour, int status = 0)
{
    CourseCardInfo c;
    c.kind = 1;
    c.date = day;
    c.stime = QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
    c.etime = c.stime + 2700;
    c.startTime = QStringLiteral("%1:00").arg(hour);
    c.endTime = QStringLiteral("%1:45").arg(hour);
    c.planId = QStringLiteral("41");
    c.course_status = status;
    c.buttonState = status == 4 ? 3 : 2;
    c.buttonText = status == 4 ? QStringLiteral("查看回放") : QStringLiteral("进入教室");
    c.tips = QStringLiteral("课前请检查设备");
    c.tips1 = QStringLiteral("提前10分钟进入教室");
    c.planName = QStringLiteral("第3讲 分数的认识");
    c.iconText = QStringLiteral("数学");
    c.courseName = QStringLiteral("三年级数学提高班");
    c.teachers = {TeacherEntry{QString(), 1, QStringLiteral("王老师")}};
    c.course_type = 0;
    c.commodity_type = 1;
    return c;
}

QByteArray pngBytes()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// A picture of w x h in `format`, one colour (small files, however wide).
QByteArray pictureBytes(int w, int h, const char *format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return b;
}

void appendBigEndian(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

// One PNG chunk: length, type, data and the CRC-32 of type and data.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xffffffffu;
    for (const char c : body) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    QByteArray out;
    appendBigEndian(out, quint32(data.size()));
    out += body;
    appendBigEndian(out, crc ^ 0xffffffffu);
    return out;
}

// A zlib stream of n zero bytes: one block of fixed codes, a literal 0 and
// then copies of the 258 bytes before (13 bits each), so gigabytes of
// pixels take megabytes.
QByteArray zerosDeflated(qint64 n)
{
    QByteArray out("\x78\x01", 2);
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](quint32 value, int width) {  // least significant bit first
        bits |= value << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            out.append(char(bits & 0xff));
    };
    const auto code = [&](quint32 c, int width) {  // Huffman codes: most significant bit first
        quint32 r = 0;
        for (int i = 0; i < width; ++i)
            r |= ((c >> i) & 1u) << (width - 1 - i);
        put(r, width);
    };
    put(1, 1);  // the last block
    put(1, 2);  // fixed codes
    qint64 left = n;
    if (left > 0) {
        code(0x30, 8);  // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        code(0xc5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7);  // end of block
    if (count > 0)
        out.append(char(bits & 0xff));
    appendBigEndian(out, (quint32(n % 65521) << 16) | 1u);  // Adler-32 of zeros
    return out;
}

// A whole black PNG of w x h at one bit a pixel, that any decoder without a
// bound decodes (w * h / 8 bytes of pixels), in a file of a few megabytes at
// most: 60000 x 60000 is 2.8 MB.
QByteArray blackPng(quint32 w, quint32 h)
{
    QByteArray ihdr;
    appendBigEndian(ihdr, w);
    appendBigEndian(ihdr, h);
    ihdr.append("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, no interlace
    const qint64 rowBytes = 1 + (qint64(w) + 7) / 8;  // filter byte, pixels
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
           + pngChunk("IDAT", zerosDeflated(rowBytes * h)) + pngChunk("IEND", QByteArray());
}

}  // namespace

class LearningTest : public QObject {
    Q_OBJECT
    zortest::TempHome m_home;
    zor::http::Server m_server;
    quint16 m_channelPort = 0;

private slots:
    void initTestCase()
    {
        QDir::setCurrent(zortest::appDir());
        QVERIFY(m_server.listen());
        m_server.routePrefix("GET", "/img/", [](const zor::http::Request &) {
            return zor::http::Response::bytes(pngBytes(), "image/png", "");
        });
        m_server.route("GET", "/evaluation/", [](const zor::http::Request &) {
            return zor::http::Response::text("<html><body style='background:#fff'><h2>课程评价</h2>"
                                             "<p>老师讲得怎么样？</p></body></html>", "text/html; charset=utf-8");
        });
        m_server.route("POST", "/card-down", [](const zor::http::Request &) {
            return zor::http::Response::json(R"({"code":500,"msg":"down"})", 500);
        });
        // An evaluation page that reaches "webobject" over the program's
        // WebSocket channel, as the service's page does.
        m_server.route("GET", "/evalws/", [this](const zor::http::Request &) {
            QByteArray page = R"(<html><body><h2>evaluation</h2><script src="qwebchannel.js"></script><script>
              window.channelOpen = false;
              var socket = new WebSocket('ws://127.0.0.1:@PORT@');
              socket.onopen = function () {
                new QWebChannel(socket, function (ch) { window.webobject = ch.objects.webobject; window.channelOpen = true; });
              };
              window.evaluateSubmit = function () {
                window.webobject.receiveText(JSON.stringify({ type: 1, data: 'submitted' }));
              };
            </script></body></html>)";
            page.replace("@PORT@", QByteArray::number(m_channelPort));
            return zor::http::Response::text(page, "text/html; charset=utf-8");
        });
        m_server.route("GET", "/evalws/qwebchannel.js", [](const zor::http::Request &) {
            QFile js(QStringLiteral(":/res/js/qwebchannel"));
            js.open(QIODevice::ReadOnly);
            return zor::http::Response::text(js.readAll(), "application/javascript");
        });
        ContextData &d = *Context::instance()->data();
        d.loginUrl = m_server.baseUrl() + "/login";
        d.evaluationUrl = m_server.baseUrl() + "/evaluation";
        ReplayPlayPage::setPlayerFactory([](QObject *p) { return new zor::pull::SyntheticPullStream(p); });
    }

    void cleanup()
    {
        LearnCenterHooks::reset();
    }

    // ---- holder and pages ------------------------------------------------

    void holderWithoutPanelDoesNothing()
    {
        LearnCenterProxy *p = LearnCenterProxy::instance();
        auto callAll = [p] {
            p->changeToRetryPage();
            p->showContentPage();
            p->showLoadingPage();
            p->enterRoom(QJsonObject{{"planId", 1}});
            p->reloadClassList();
            p->showLessonCardsAndReload();
            p->displayLessonEvaluate(QJsonObject{{"class_id", 1}});
        };
        // A panel handed over and taken back again is left alone.
        auto panel = std::make_unique<LearnCenterWidget>();
        QSignalSpy enter(panel.get(), &LearnCenterWidget::enterRoom);
        p->setLearnCenter(panel.get());
        p->setLearnCenter(nullptr);
        callAll();
        QCOMPARE(enter.count(), 0);
        QCOMPARE(panel->currentPage(), 0);
        // A panel that is destroyed is forgotten with it.
        p->setLearnCenter(panel.get());
        panel.reset();
        QVERIFY(!p->learnCenter());
        callAll();
    }

    void retryPageIsBuiltAfter300ms()
    {
        LearnCenterWidget panel;
        LearnCenterProxy::instance()->setLearnCenter(&panel);
        LessonCardWidget *cards = panel.lessonCards();
        QCOMPARE(cards->currentPage(), 3);  // loading first
        LearnCenterProxy::instance()->changeToRetryPage();
        QCOMPARE(cards->currentPage(), 1);
        QVERIFY(!cards->retryPage()->findChild<QPushButton *>());
        QVERIFY(zortest::waitUntil([&] { return cards->retryButton() != nullptr; }, 2000));
        QCOMPARE(cards->retryButton()->text(), QStringLiteral("重试"));
        LearnCenterProxy::instance()->showContentPage();
        QCOMPARE(cards->currentPage(), 0);
        QSignalSpy enter(&panel, &LearnCenterWidget::enterRoom);
        LearnCenterProxy::instance()->enterRoom(QJsonObject{{"planId", 5}});
        QCOMPARE(enter.count(), 1);
        LearnCenterProxy::instance()->setLearnCenter(nullptr);
    }

    void evaluationPageAndItsBackButton()
    {
        Context::instance()->data()->accessToken.clear();
        LearnCenterWidget panel;
        panel.resize(1000, 620);
        panel.show();
        LearnCenterProxy::instance()->setLearnCenter(&panel);
        LearnCenterProxy::instance()->displayLessonEvaluate(
            QJsonObject{{"class_id", 12}, {"course_type", 0}, {"grade_type", 1}, {"evaluateurl_type", 0}});
        QCOMPARE(panel.currentPage(), 1);
        ClassEvaluateWidget *e = panel.lessonEvaluate()->evaluation();
        QVERIFY(e->view());
        QSignalSpy loaded(e->view(), &QWebEngineView::loadFinished);
        // Role 0, outside 1, the (empty) token added; the caller's class id kept.
        QCOMPARE(e->lastAddress(), m_server.baseUrl() + "/evaluation/#/studentEvaluate/12?outside=1&access_token=");
        QVERIFY(loaded.count() > 0 || loaded.wait(60000));
        QCOMPARE(loaded.last().at(0).toBool(), true);
        screenshot(&panel, QStringLiteral("learning-evaluation"));
        panel.lessonEvaluate()->title()->backButton->click();
        QVERIFY(!e->view());
        QCOMPARE(panel.currentPage(), 0);
        QCOMPARE(panel.lessonCards()->currentPage(), 3);
        LearnCenterProxy::instance()->setLearnCenter(nullptr);
    }

    // ---- evaluation page ---------------------------------------------------

    void evaluationAddresses_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("grade");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("address");
        QTest::newRow("student") << 0 << -1 << false << "B/#/studentEvaluate/12?outside=1&access_token=T";
        QTest::newRow("teacher grade 1") << 1 << 1 << false << "B/#/teacherEvaluate/12?outside=1&access_token=T";
        QTest::newRow("teacher grade 1 detail") << 1 << 1 << true << "B/#/teacherEvaluateDetail/12?outside=1&access_token=T";
        for (int g : {0, 2, 3, 4}) {
            QTest::addRow("teacher grade %d", g) << 1 << g << false
                << "B/#/teacherBoutiqueAuditionEvaluate/12?outside=1&course_type=7&access_token=T";
            QTest::addRow("teacher grade %d detail", g) << 1 << g << true
                << "B/#/teacherBoutiqueEvaluateDetail/12?outside=1&course_type=7&access_token=T";
        }
        QTest::newRow("teacher other grade") << 1 << 5 << false << "";
    }
    void evaluationAddresses()
    {
        QFETCH(int, role);
        QFETCH(int, grade);
        QFETCH(bool, detail);
        QFETCH(QString, address);
        bool never = true;
        QCOMPARE(ClassEvaluateWidget::evaluationAddress("B/", role, grade, 12, 1, 7, detail, "T", &never), address);
        QVERIFY(!never);
    }

    void evaluationInfoRules()
    {
        ClassEvaluateWidget w;
        // No role yet: nothing is loaded.
        w.setEvaluateInfo(QJsonObject{{"class_id", 3}});
        QVERIFY(w.lastAddress().isEmpty());
        bool never = false;
        ClassEvaluateWidget::evaluationAddress("B/", -1, 0, 0, 0, 0, false, "", &never);
        QVERIFY(never);
        w.setEvaluateInfo(QJsonObject{{"role", 0}, {"url", "https://test.example/eval"}, {"outside", 1},
                                      {"class_id", 12}, {"access_token", "tok"}});
        QCOMPARE(w.lastAddress(),
                 QStringLiteral("https://test.example/eval/#/studentEvaluate/12?outside=1&access_token=tok&env=revidov"));
        // Later calls keep what they do not name.
        w.setEvaluateInfo(QJsonObject{{"class_id", 13}});
        QVERIFY(w.lastAddress().contains("/13?outside=1&access_token=tok"));
    }

    void onlyTheNumberOneFinishes()
    {
        WebeEvaluateChannelObject o;
        QSignalSpy spy(&o, &WebeEvaluateChannelObject::qrEvaluateResulut);
        o.receiveText(R"({"type":"1","data":"x"})");
        QCOMPARE(spy.count(), 0);
        o.receiveText("not json");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toBool(), false);
        o.receiveText(R"({"type":1,"data":"done"})");
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy[1][0].toBool(), true);
        QCOMPARE(spy[1][2].toString(), QStringLiteral("done"));
    }

    void channelIsTheEvaluationPagesOnly()
    {
        ClassEvaluateWidget w;
        w.initWebView();
        w.setEvaluateInfo(QJsonObject{{"role", 0}, {"url", m_server.baseUrl() + "/evaluation"}, {"class_id", 1}});
        CustomWebEnginePage *page = w.page();
        QVERIFY(page->isAllowed(QUrl(m_server.baseUrl() + "/evaluation/#/x")));
        QVERIFY(!page->isAllowed(QUrl("https://elsewhere.example/evaluation")));
        QVERIFY(!page->isAllowed(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port() + 1))));
        QVERIFY(!page->isAllowed(QUrl("file:///etc/passwd")));
        QVERIFY(page->profile() != QWebEngineProfile::defaultProfile());
        QVERIFY(page->profile()->httpUserAgent().contains("ZorClient1v1/1.6.7.0"));
        QVERIFY(!QWebEngineProfile::defaultProfile()->httpUserAgent().contains("ZorClient1v1"));
        // A result while a foreign page shows is ignored.
        QSignalSpy finished(&w, &ClassEvaluateWidget::evaluationFinished);
        page->setUrl(QUrl("about:blank"));
        w.onEvaluatePageMsg(true, QJsonObject{{"type", 1}}, "x");
        QCOMPARE(finished.count(), 0);
    }

    // The page reaches "webobject" over a real socket; the server is there
    // only while the page is open, for the page's own origin, one client.
    void evaluationPageReachesWebobjectOverItsSocket()
    {
        m_channelPort = zortest::freeLoopbackPort();
        auto portOpen = [this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_channelPort);
            return probe.waitForConnected(1000);
        };
        ClassEvaluateWidget w;
        w.setChannelPort(m_channelPort);
        w.resize(600, 400);
        w.show();
        QVERIFY2(!portOpen(), "nothing listens before the page opens");

        w.initWebView();
        QCOMPARE(w.channelPort(), m_channelPort);
        QSignalSpy finished(&w, &ClassEvaluateWidget::evaluationFinished);
        w.setEvaluateInfo(QJsonObject{{"role", 0}, {"url", m_server.baseUrl() + "/evalws"}, {"class_id", 4}});
        QVERIFY2(zortest::waitUntil([&] { return w.channelHasClient(); }, 15000), "the page never connected");
        QVERIFY(zortest::waitUntil([&] {
            bool open = false;
            bool answered = false;
            w.page()->runJavaScript("window.channelOpen === true", [&](const QVariant &v) {
                open = v.toBool();
                answered = true;
            });
            zortest::waitUntil([&] { return answered; }, 2000);
            return open;
        }, 10000));

        struct Case {
            const char *name;
            QString origin;
            QWebSocketProtocol::CloseCode expectedClose;  // for a connection that opens at all
        };
        const Case cases[] = {
            {"other origin", QStringLiteral("http://127.0.0.1:%1").arg(m_server.port() + 1),
             QWebSocketProtocol::CloseCodeNormal},
            {"no origin", QString(), QWebSocketProtocol::CloseCodeNormal},
            // The page's own origin, while the page is connected.
            {"second client", m_server.baseUrl(), QWebSocketProtocol::CloseCodePolicyViolated},
        };
        for (const Case &c : cases) {
            QWebSocket other(c.origin);
            QSignalSpy connected(&other, &QWebSocket::connected);
            QSignalSpy disconnected(&other, &QWebSocket::disconnected);
            QSignalSpy failed(&other, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
            other.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_channelPort)));
            QVERIFY2(zortest::waitUntil([&] { return !disconnected.isEmpty() || !failed.isEmpty(); }, 5000), c.name);
            if (c.expectedClose == QWebSocketProtocol::CloseCodePolicyViolated)
                QCOMPARE(other.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
            else
                QVERIFY2(connected.isEmpty(), c.name);
        }
        QVERIFY(w.channelHasClient());

        w.page()->runJavaScript("evaluateSubmit()");
        QVERIFY2(finished.count() > 0 || finished.wait(10000), "the page's result never reached webobject");

        w.deleteWebView();
        QCOMPARE(w.channelPort(), quint16(0));
        QVERIFY2(zortest::waitUntil([&] { return !portOpen(); }, 3000), "the channel outlived the page");
    }

    void aSecondWidgetWorksWithoutAChannel()
    {
        const quint16 port = zortest::freeLoopbackPort();
        ClassEvaluateWidget first;
        ClassEvaluateWidget second;
        first.setChannelPort(port);
        second.setChannelPort(port);
        first.initWebView();
        second.initWebView();
        QCOMPARE(first.channelPort(), port);
        QCOMPARE(second.channelPort(), quint16(0));
        QVERIFY(second.view());
    }

    // ---- cards -------------------------------------------------------------

    void cardDisplayByKindAndState()
    {
        ClassCardWidget card;
        CourseCardInfo c = lesson(QDate::currentDate(), 19);
        c.show_comment = 1;
        card.setCourseInfo(c);
        QCOMPARE(card.currentPage(), 1);
        QCOMPARE(card.classTime->text(), QStringLiteral("19:00-19:45"));
        QCOMPARE(card.enterButton->property("liveType").toString(), QStringLiteral("live"));
        QVERIFY(card.enterButton->isEnabled());
        QVERIFY(!card.evaluateButton->isHidden());
        c.course_status = 4;
        c.buttonState = 3;
        c.liveState = 4;
        c.rstatus = 4;
        c.answered_survey = true;
        card.setCourseInfo(c);
        QCOMPARE(card.enterButton->property("liveType").toString(), QStringLiteral("playback"));
        QVERIFY(!card.enterButton->isEnabled());
        QVERIFY(card.evaluateButton->isHidden());
        c.buttonState = 1;
        c.type = 2;
        card.setCourseInfo(c);
        QVERIFY(card.enterButton->isHidden());
        QVERIFY(card.classTime->isHidden());
        CourseCardInfo filler;
        filler.kind = 0;
        card.setCourseInfo(filler);
        QCOMPARE(card.currentPage(), 0);
    }

    void cardJson_data()
    {
        QTest::addColumn<QString>("planId");
        QTest::addColumn<int>("classId");
        QTest::newRow("number") << "41" << 41;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("not a number") << "a7" << 0;
    }
    void cardJson()
    {
        QFETCH(QString, planId);
        QFETCH(int, classId);
        CourseCardInfo c = lesson(QDate::currentDate(), 9, 4);
        c.planId = planId;
        const QJsonObject enter = ClassCardWidget::enterJson(c);
        QVERIFY(enter.value("planId").isString());
        QCOMPARE(enter.value("planId").toString(), planId);
        QVERIFY(enter.value("isReplay").isBool());
        QCOMPARE(enter.value("isReplay").toBool(), true);
        const QJsonObject e = ClassCardWidget::evaluateJson(c);
        QVERIFY(e.value("class_id").isDouble());
        QCOMPARE(e.value("class_id").toInt(), classId);
        QCOMPARE(e.value("grade_type").toInt(), 1);
    }

    void needRequestData()
    {
        const QDate today = QDate::currentDate();
        CardListWidget strip;
        // Lessons on days -10 .. +10 except today: blanks pad both ends.
        QList<CourseCardInfo> list;
        for (int d = -10; d <= 10; ++d)
            if (d != 0)
                list << lesson(today.addDays(d), 18);
        strip.setRecords(list);
        QVERIFY(strip.isNeedRequestData(today));                  // no lesson today: t = -1
        QVERIFY(strip.isNeedRequestData(today.addDays(-10)));     // near the front
        QVERIFY(!strip.isNeedRequestData(today.addDays(-3)));     // in the middle
        QVERIFY(strip.isNeedRequestData(today.addDays(10)));      // near the end
        QVERIFY(strip.isNeedInsertNoClassInfo(today));
        QVERIFY(!strip.isNeedInsertNoClassInfo(today.addDays(1)));
    }

    void rightClickOnBlankOnlyLogs()
    {
        CardListWidget strip;
        strip.setRecords({lesson(QDate::currentDate(), 18)});
        QCOMPARE(strip.records().size(), 5);
        const int before = strip.curIndex();
        QTest::ignoreMessage(QtInfoMsg, "CardListWidget::onRightClick Inviald clicked.");
        strip.onRightClick();
        QVERIFY(!strip.animating());
        QCOMPARE(strip.curIndex(), before);
        QCOMPARE(strip.records().size(), 5);
    }

    // A failed fetch shows the retry page and the strip stays where it was.
    void failedFetchStopsTheSlide()
    {
        ContextData &d = *Context::instance()->data();
        const QString cardUrl = d.classCardUrl;
        d.classCardUrl = m_server.baseUrl() + "/card-down";
        LearnCenterWidget panel;
        LearnCenterProxy::instance()->setLearnCenter(&panel);
        CardListWidget strip;
        const QDate today = QDate::currentDate();
        strip.setRecords({lesson(today, 9), lesson(today, 13), lesson(today, 18)});
        const int before = strip.curIndex();
        const int records = strip.records().size();
        strip.onRightClick();
        QCOMPARE(m_server.requestsTo("/card-down").size(), 1);
        QCOMPARE(panel.lessonCards()->currentPage(), 1);  // the retry page
        QVERIFY(!strip.animating());
        QCOMPARE(strip.curIndex(), before);
        QCOMPARE(strip.records().size(), records);
        LearnCenterProxy::instance()->setLearnCenter(nullptr);
        d.classCardUrl = cardUrl;
    }

    // A card request made while another still waits is refused: not a
    // network failure, so the page stays as the waiting request left it.
    void refusedFetchKeepsThePage()
    {
        ContextData &d = *Context::instance()->data();
        const QString cardUrl = d.classCardUrl;
        d.classCardUrl = m_server.baseUrl() + "/card-slow";
        m_server.route("POST", "/card-slow", [](const zor::http::Request &) {
            zor::http::Response r = zor::http::Response::json(R"({"code":0,"data":{}})");
            r.delayMs = 1500;
            return r;
        });
        LearnCenterWidget panel;
        LearnCenterProxy::instance()->setLearnCenter(&panel);
        const QDate today = QDate::currentDate();
        CardListWidget waiting, refused;
        waiting.setRecords({lesson(today, 9), lesson(today, 13), lesson(today, 18)});
        refused.setRecords({lesson(today, 9), lesson(today, 13), lesson(today, 18)});
        const int before = refused.curIndex();
        const int records = refused.records().size();
        int pageAfterRefusal = -1;
        // Once the first request waits, the second strip asks from inside the wait.
        QMetaObject::Connection asked = connect(
            DataProvider::instance(), &DataProvider::startNetWorkRequest, this,
            [&] {
                disconnect(asked);
                refused.onRightClick();
                pageAfterRefusal = panel.lessonCards()->currentPage();
            },
            Qt::QueuedConnection);
        m_server.clearRequests();
        waiting.onRightClick();
        QCOMPARE(m_server.requestsTo("/card-slow").size(), 1);
        QCOMPARE(pageAfterRefusal, 3);  // still the loading page
        QVERIFY(!refused.animating());
        QCOMPARE(refused.curIndex(), before);
        QCOMPARE(refused.records().size(), records);
        LearnCenterProxy::instance()->setLearnCenter(nullptr);
        d.classCardUrl = cardUrl;
    }

    void oneAvatarAddressOneCacheFile()
    {
        const QString url = m_server.baseUrl() + "/img/a.png";
        QDir(ImageCache::folder()).removeRecursively();
        m_server.clearRequests();
        HeadItem a, b;
        a.setTeacher(url, 1, "A");
        QVERIFY(zortest::waitUntil([&] { return QFile::exists(ImageCache::pathOf(url)); }));
        b.setTeacher(url, 4, "B");
        QTest::qWait(200);
        QCOMPARE(m_server.requestsTo("/img/a.png").size(), 1);
        QCOMPARE(QDir(ImageCache::folder()).entryList(QDir::Files).size(), 1);
        QCOMPARE(b.role(), QStringLiteral("辅导"));
        HeadItem none;
        none.setTeacher(QString(), 9, "C");
        QCOMPARE(none.role(), QStringLiteral("授课"));
        QVERIFY(!ImageCache::acceptable(QUrl("http://example.com/a.png")));
        QVERIFY(ImageCache::acceptable(QUrl("https://example.com/a.png")));
    }

    // Pictures whose header declares more than the bound on a side are not
    // decoded, neither from a download nor from the cache, and not cached.
    // Each refused row is a whole picture that decodes without the bound.
    void oversizedPicturesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("png 8193 x 1") << pictureBytes(8193, 1, "PNG") << false;
        QTest::newRow("png 1 x 8193") << pictureBytes(1, 8193, "PNG") << false;
        QTest::newRow("jpeg 8193 x 8") << pictureBytes(8193, 8, "JPEG") << false;
        QTest::newRow("bmp 8193 x 1") << pictureBytes(8193, 1, "BMP") << false;
        QTest::newRow("png 60000 x 60000") << blackPng(60000, 60000) << false;
        QTest::newRow("png 20000 x 20000") << blackPng(20000, 20000) << false;
        QTest::newRow("png 8192 x 1") << pictureBytes(8192, 1, "PNG") << true;
        // The refused 1-bit rows' kind of file, at the bound: it does decode.
        QTest::newRow("png 8192 x 8192, 1 bit") << blackPng(8192, 8192) << true;
        QTest::newRow("jpeg 16 x 16") << pictureBytes(16, 16, "JPEG") << true;
    }

    void oversizedPicturesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        QVERIFY(bytes.size() < ImageCache::kMaxImageBytes);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        m_server.route("GET", "/bounded/" + tag, [bytes](const zor::http::Request &) {
            return zor::http::Response::bytes(bytes, "application/octet-stream", "");
        });
        QNetworkAccessManager nam;
        const auto load = [&](const QString &url) {
            bool called = false;
            QImage got;
            ImageCache::load(&nam, url, this, [&](const QImage &image) {
                called = true;
                got = image;
            });
            if (!zortest::waitUntil([&] { return called; }))
                qFatal("the picture load never finished");
            return got;
        };

        const QString downloaded = m_server.baseUrl() + "/bounded/" + tag;
        QFile::remove(ImageCache::pathOf(downloaded));
        QCOMPARE(!load(downloaded).isNull(), shown);
        QCOMPARE(QFile::exists(ImageCache::pathOf(downloaded)), shown);

        // The same bytes found in the cache: no request, the same answer.
        const QString cachedUrl = "https://pictures.invalid/" + tag;
        QFile cache(ImageCache::pathOf(cachedUrl));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write(bytes);
        cache.close();
        QCOMPARE(!load(cachedUrl).isNull(), shown);
        QVERIFY(cache.remove());
    }

    // ---- calendar ----------------------------------------------------------

    void februaryStartingOnMonday()
    {
        CCalendarWidget cal;
        cal.showMonth(QDate(2021, 2, 10));
        const QList<CalendarButton *> b = cal.buttons();
        QCOMPARE(b.size(), 42);
        QCOMPARE(b[0]->date(), QDate(2021, 2, 1));
        for (int i = 0; i < 28; ++i)
            QVERIFY(b[i]->isEnabled());
        for (int i = 28; i < 42; ++i)
            QVERIFY(!b[i]->isEnabled());
        QCOMPARE(b[41]->date(), QDate(2021, 3, 14));
        cal.setCourseDates({QDate(2021, 2, 3)});
        cal.markCourseDates();
        QVERIFY(b[2]->hasCourse());
        QVERIFY(!b[3]->hasCourse());
    }

    void todayReadsToday()
    {
        CCalendarWidget cal;
        cal.showMonth(QDate::currentDate());
        int found = 0;
        for (CalendarButton *b : cal.buttons())
            if (b->date() == QDate::currentDate()) {
                QCOMPARE(b->text(), QStringLiteral("今"));
                ++found;
            }
        QVERIFY(found >= 1);
        DateWidget cell;
        cell.setDayInfo(DayLessonCount{QDate::currentDate(), 2, 0});
        QCOMPARE(cell.dayText(), QStringLiteral("今日"));
        QCOMPARE(cell.dayRect(), QRect(17, 16, 40, 26));
        QCOMPARE(cell.lessonText(), QStringLiteral("2讲课程"));
        cell.setDayInfo(DayLessonCount{QDate(2021, 3, 9), 0, 0});
        QCOMPARE(cell.dayText(), QStringLiteral("9"));
        QVERIFY(!cell.hasDot());
        QVERIFY(cell.lessonText().isEmpty());
        QCOMPARE(cell.weekdayText(), QStringLiteral("周二"));
    }

    void monthWithoutTheSelectedDateChecksNothing()
    {
        CCalendarWidget cal;
        cal.showMonth(QDate(2021, 2, 1));
        cal.setSelectedDate(QDate(2021, 2, 10));
        int checked = 0;
        for (CalendarButton *b : cal.buttons())
            checked += b->isChecked();
        QCOMPARE(checked, 1);
        cal.sltShowPrevMonth();
        checked = 0;
        for (CalendarButton *b : cal.buttons())
            checked += b->isChecked();
        QCOMPARE(checked, 0);
        QCOMPARE(cal.shownDate().month(), 1);
    }

    // ---- class list --------------------------------------------------------

    void repeatedJoinIsIgnoredUntilReset()
    {
        LearnCenterWidget panel;
        LearnCenterProxy::instance()->setLearnCenter(&panel);
        ClassListWidget *list = panel.lessonCards()->classList();
        QSignalSpy enter(&panel, &LearnCenterWidget::enterRoom);
        LearnCenterHooks::instance().internetConnected = [] { return false; };
        list->onJoinLiveRoom(R"({"classId":7,"course_type":0,"grade_type":1})", false);
        QCOMPARE(enter.count(), 0);
        QCOMPARE(panel.lessonCards()->currentPage(), 1);  // retry page
        LearnCenterHooks::instance().internetConnected = [] { return true; };
        list->onJoinLiveRoom(R"({"classId":7,"course_type":0,"grade_type":1})", false);
        QCOMPARE(enter.count(), 0);  // remembered although it failed
        list->resetLastClassId();
        list->onJoinLiveRoom(R"({"classId":"7","course_type":0,"grade_type":1})", true);
        QCOMPARE(enter.count(), 1);
        const QJsonObject o = enter[0][0].toJsonObject();
        QCOMPARE(o.value("planId").toInt(), 7);
        QVERIFY(o.value("planId").isDouble());
        QCOMPARE(o.value("isReplay").toBool(), true);
        list->onJoinLiveRoom("not json", false);
        QCOMPARE(enter.count(), 1);

        // Bad JSON still opens the evaluation, for class 0.
        list->onLookEvaluation("{bad");
        QCOMPARE(panel.currentPage(), 1);
        QVERIFY(panel.lessonEvaluate()->evaluation()->lastAddress().contains("/studentEvaluate/0?"));
        LearnCenterProxy::instance()->setLearnCenter(nullptr);
    }

    void pageAddresses()
    {
        QCOMPARE(ClassListWidget::coursewareUrl("https://h/s", "paper/1"), QStringLiteral("https://h/s/#/paper/1"));
        QCOMPARE(ClassListWidget::coursewareUrl("https://h/s/", "paper/1"), QStringLiteral("https://h/s/#/paper/1"));
        QCOMPARE(ClassListWidget::loginPageUrl("https://h/p", "1"), QStringLiteral("https://h/p/student.html#/login?isagree=1"));
        QCOMPARE(ClassListWidget::loginPageUrl("https://h/p/", "0"), QStringLiteral("https://h/p/student.html#/login?isagree=0"));
        QVERIFY(ClassListWidget::isServiceAddress(QUrl(m_server.baseUrl() + "/any")));
        QVERIFY(!ClassListWidget::isServiceAddress(QUrl("https://elsewhere.example/")));
        QVERIFY(!ClassListWidget::isServiceAddress(QUrl("file:///etc/passwd")));
    }

    // ---- student-centre window ---------------------------------------------

    void replayInformationOpensTheReplayPage()
    {
        MainWindow w;
        w.show();
        const QJsonObject reply{{"data", QJsonObject{{"configs", QJsonObject{{"videoPath", QJsonArray{"a/", "b/"}},
                                                                           {"videoFile", "x.mp4"}}}}}};
        w.onGetReplayInfo(true, reply, QString());
        QCOMPARE(Context::instance()->data()->playerUrls, (QStringList{"a/x.mp4", "b/x.mp4"}));
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(w.replayPage() && w.replayPage()->player());
        QPointer<ReplayPlayPage> first = w.replayPage();
        // A second replay while page 2 shows gets its own player.
        w.onGetReplayInfo(true, reply, QString());
        QVERIFY(w.replayPage() != first.data());
        QVERIFY(w.replayPage()->player());
        w.onGoBack();
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(!w.replayShown());
    }

    // The replay's title bar drags and maximises the window it is a page of;
    // a replay window of its own moves itself.
    void replayTitleBarReachesTheCentreWindow()
    {
        auto drag = [](QWidget *title) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(title, &press);
            QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(title, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 25), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(title, &release);
        };
        MainWindow w;
        w.resize(1000, 640);
        w.move(40, 30);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.onGetReplayInfo(true, QJsonObject{{"data", QJsonObject{}}}, QString());
        auto *embedded = w.replayPage()->findChild<RoomTitleWidget *>();
        QVERIFY(embedded);
        QSignalSpy moved(embedded, &RoomTitleWidget::sigMoveWindow);
        const QPoint pagePos = w.replayPage()->pos();
        const QPoint before = w.pos();
        drag(embedded);
        QCOMPARE(w.pos(), before + QPoint(20, 15));
        QCOMPARE(w.replayPage()->pos(), pagePos);
        QCOMPARE(moved.count(), 0);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(embedded, &dbl);
        QVERIFY(w.isMaximized());

        ReplayPlayPage alone(nullptr, 1);
        alone.move(100, 100);
        alone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        auto *own = alone.findChild<RoomTitleWidget *>();
        QSignalSpy ownMoved(own, &RoomTitleWidget::sigMoveWindow);
        const QPoint centreBefore = w.pos();
        const QPoint aloneBefore = alone.pos();
        drag(own);
        QCOMPARE(ownMoved.count(), 1);
        QCOMPARE(alone.pos(), aloneBefore + QPoint(20, 15));
        QCOMPARE(w.pos(), centreBefore);
        QApplication::sendEvent(own, &dbl);
        QVERIFY(w.isMaximized());  // unchanged: nothing to toggle from there
    }

    void evaluationAfterLiveLessonsOfCourseTypeZeroOnly()
    {
        MainWindow w;
        w.onEnterRoom(QJsonObject{{"planId", 31}, {"isReplay", false}, {"course_type", 1}, {"grade_type", 1}});
        w.onSwitchEvaluationPage(QJsonObject());
        QVERIFY(w.lastEvaluation().isEmpty());
        w.onEnterRoom(QJsonObject{{"planId", 32}, {"isReplay", false}, {"course_type", 0}, {"grade_type", 1}});
        w.onSwitchEvaluationPage(QJsonObject());
        QCOMPARE(w.lastEvaluation().value("class_id").toInt(), 32);
        QCOMPARE(w.learnCenter()->currentPage(), 1);
    }

    void screenshotsOfCardsAndCalendar()
    {
        QWidget panel;
        panel.setStyleSheet("background:#F5F6FA;");
        auto *v = new QVBoxLayout(&panel);
        auto *week = new DateListWidget(&panel);
        auto *strip = new CardListWidget(&panel);
        v->addWidget(week);
        v->addWidget(strip);
        const QDate today = QDate::currentDate();
        QList<CourseCardInfo> list{lesson(today.addDays(-1), 18, 4), lesson(today, 19), lesson(today.addDays(2), 18)};
        list[0].show_comment = 1;
        strip->setRecords(list);
        strip->refreshCards(3);
        week->setWeekOf(today);
        connect(week, &DateListWidget::sigSelectedDate, strip, &CardListWidget::showDate);
        panel.resize(1100, 520);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        screenshot(&panel, QStringLiteral("learning-cards"));
        CalendarWidget *popup = week->calendarPopup();
        popup->calendar()->setCourseDates({today, today.addDays(2)});
        popup->calendar()->markCourseDates();
        popup->move(panel.pos() + QPoint(600, 100));
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QTest::qWait(300);
        QDir().mkpath(QStringLiteral(ZOR_BINARY_DIR "/screenshots"));
        QVERIFY(popup->grab().save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/learning-calendar.png")));
        popup->hide();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    LearningTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_learning.moc"
