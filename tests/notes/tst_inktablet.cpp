// The smart pen end to end inside the classroom: the pen library's stand-in
// linked to a scripted device on its own thread, the pen data mapping points
// onto the note boards (note mode) or the courseware board (course mode), the
// status changes handed on, and the operation reports posted to a loopback
// HTTPS service.

#include "Context.h"
#include "GraphicsView.h"
#include "HttpServer.h"
#include "InkTabletData.h"
#include "NarrowNoteBoard.h"
#include "NoteBoardPanel.h"
#include "NoteScribbleManager.h"
#include "NotesHooks.h"
#include "PageManagerEx.h"
#include "PenItem.h"
#include "PenScript.h"
#include "QmlTypeRegistration.h"
#include "RecordDataManager.h"
#include "SelfSignedCert.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using zor::http::Request;
using zor::http::Response;

class TestInkTablet : public QObject {
    Q_OBJECT

    QList<QJsonObject> reports() const
    {
        QList<QJsonObject> out;
        for (const Request &r : m_server->requestsTo(InkTabletData::kLogPath))
            out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }
    QStringList subopts() const
    {
        QStringList out;
        for (const QJsonObject &o : reports())
            out << o.value("subopt").toString();
        return out;
    }
    PenItem *noteLayer() const { return NoteScribbleManager::instance()->panel()->ownLayer(); }
    PenItem *courseLayer() const { return PageManagerEx::instance()->quickWidget()->penItem(); }

    // One stroke on the scripted device: down, the points, up, the end point.
    void stroke(const QList<QPoint> &points)
    {
        m_pen->pen(3);
        for (int i = 0; i + 1 < points.size(); ++i)
            m_pen->point(points[i].x(), points[i].y());
        m_pen->pen(1);
        m_pen->point(points.last().x(), points.last().y());
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(m_home->isValid());
        QmlTypeRegistration::registerTypes();
        QString error;
        const zor::http::TlsIdentity id = zor::http::loadOrCreateLoopbackIdentity(m_dir.filePath("tls"), &error);
        QVERIFY2(id.isValid(), qPrintable(error));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ssl.caCertificates() << id.certificate);
        QSslConfiguration::setDefaultConfiguration(ssl);
        m_server = std::make_unique<zor::http::Server>();
        m_server->setTls(id.certificate, id.key);
        // A reply that names a record id: it must not become the lesson's.
        m_server->route("POST", InkTabletData::kLogPath, [](const Request &) {
            return Response::json(R"({"code":0,"data":{"sid":"from-pen-log"}})");
        });
        QVERIFY(m_server->listen());
        const QString base = m_server->baseUrl() + "/";
        NotesHooks::instance().serviceHost = [base] { return base; };
        NotesHooks::instance().selectPenTool = [this] { ++m_penToolSelected; };
        Context::instance()->data().planId = "1001";
        Context::instance()->data().studentId = "3001";

        // The right column with its three pages, and the courseware board.
        m_window.resize(1280, 800);
        auto *row = new QHBoxLayout(&m_window);
        m_page = new QWidget(&m_window);
        m_page->setFixedSize(960, 720);
        m_stack = new QStackedWidget(&m_window);
        m_stack->setFixedWidth(320);
        m_noteArea = new QWidget;
        m_noteArea->resize(320, 480);
        for (int i = 0; i < 3; ++i)
            m_stack->addWidget(i == 1 ? m_noteArea : new QWidget);
        row->addWidget(m_page);
        row->addWidget(m_stack);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        PageManagerEx::instance()->setRoleType(0);
        PageManagerEx::instance()->setParentWidget(m_page);
        QTRY_VERIFY(PageManagerEx::instance()->quickWidget() != nullptr);
        NoteScribbleManager *notes = NoteScribbleManager::instance();
        notes->create(m_noteArea, m_stack);
        notes->panel()->resize(540, 720);
        notes->setCourseId();
        notes->initId("1001", "3001");
        notes->setTcpConnectStatus(true);

        m_pen = std::make_unique<notestest::PenScript>();
        m_pen->writeSetting();
        m_data = new InkTabletData(&m_window);
        QVERIFY(m_data->connected());
        QTRY_VERIFY(m_pen->linked());
        m_statuses = std::make_unique<QSignalSpy>(m_data, &InkTabletData::notifyInkTabletStatus);
    }

    void cleanupTestCase()
    {
        delete m_data;
        m_pen.reset();
        m_server.reset();
    }

    void withoutTheSettingThePenStaysSilent()
    {
        inkt::InkTablet bare;
        QSettings s(m_home->home() + "/zor_kx_student/setting.ini", QSettings::IniFormat);
        const QVariant kept = s.value("InkTablet/simulator");
        for (const char *value : {"", "192.0.2.1:4000", "127.0.0.1:0", "127.0.0.1"}) {
            s.setValue("InkTablet/simulator", value);
            s.sync();
            QVERIFY2(!bare.init(nullptr, 0) && bare.startInkTablet() == -1, value);
            InkTabletEventCallBackImpl callback;
            QVERIFY2(!bare.init(&callback, 0), value);
            QCOMPARE(bare.getDeviceInfo().boardWidth, 0u);
        }
        s.setValue("InkTablet/simulator", kept);
        s.sync();
    }

    void firstStatusArmsTheReportsAndNoteModeTurnsTheTablet()
    {
        m_pen->status(2);
        m_pen->size(2000, 3000);
        QTRY_COMPARE(m_data->tabletWidth(), 3000u);
        QCOMPARE(m_data->tabletHeight(), 2000u);
        QCOMPARE(m_statuses->size(), 1);
        QCOMPARE(m_statuses->first().first().toInt(), 2);
        QCOMPARE(InkTabletExtersion::instance()->getDeviceInfo().deviceName, std::string("ZorPen-T"));

        // (500, 750) on a 2000 x 3000 tablet: 0.75 across, 0.25 down the board.
        stroke({{500, 750}, {600, 750}, {700, 750}});
        QTRY_COMPARE(noteLayer()->lines().size(), 1);
        QTRY_VERIFY(noteLayer()->lines().first().finished);
        QCOMPARE(noteLayer()->lines().first().points.first(), QPointF(405, 180));
        QCOMPARE(NoteScribbleManager::instance()->board()->ownLayer()->lines().first().points.first(),
                 QPointF(240, 107));
        QCOMPARE(m_data->penPhase(), -1);

        // The first status went unreported; the first write is reported once.
        QTRY_COMPARE(subopts(), QStringList{"pen_writing"});
        stroke({{800, 800}, {900, 900}});
        QTRY_COMPARE(noteLayer()->lines().size(), 2);
        QTest::qWait(200);
        QCOMPARE(subopts(), QStringList{"pen_writing"});
    }

    void statusChangesAreHandedOnAndReported()
    {
        // Start from "active", and let its call-backs and reports land first.
        m_pen->status(2);
        QTest::qWait(1000);
        m_statuses->clear();
        m_server->clearRequests();
        m_pen->status(2);  // a repeat
        m_pen->status(3);
        QTRY_COMPARE(m_statuses->size(), 1);
        QCOMPARE(m_statuses->last().first().toInt(), 3);
        m_pen->status(2);
        QTRY_COMPARE(m_statuses->size(), 2);
        // The two reports go out one after the other on their own connections,
        // so they may land in either order.
        const auto sortedSubopts = [this] {
            QStringList l = subopts();
            l.sort();
            return l;
        };
        QTRY_COMPARE(sortedSubopts(), (QStringList{"pen_active", "pen_link"}));
        const QJsonObject active = reports().last();
        QCOMPARE(active.value("pen_model").toString(), QStringLiteral("open_model=robotZorPen-T"));
        QCOMPARE(active.value("pen_link").toString(), QStringLiteral("pen_link=ture"));
        QCOMPARE(active.value("lid").toString(), QStringLiteral("1001"));
        QCOMPARE(active.value("code").toInt(), 4003);
        for (const Request &r : m_server->requestsTo(InkTabletData::kLogPath)) {
            QVERIFY2(!r.body.contains("token"), r.body.constData());
            QVERIFY(r.tls);
        }
        // The log's reply names a record id; the lesson's stays as it was.
        QCOMPARE(RecordDataManager::instance()->getSid(), QString());
    }

    void thatModelsStatusOneCountsAsConnected_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("handedOn");
        QTest::newRow("J7E model, 1") << "J7E-0042" << 1 << 2;
        QTest::newRow("other model, 1") << "Other" << 1 << 1;
        QTest::newRow("out of range") << "Other" << 9 << -1;
        QTest::newRow("j7e in lower case") << "j7e" << 1 << 1;
    }

    void thatModelsStatusOneCountsAsConnected()
    {
        QFETCH(QString, name);
        QFETCH(int, raw);
        QFETCH(int, handedOn);
        m_data->onRecInkTabletConnStatus(inkt::DEVICE_DISCONNECTED, name);  // so the next is a change
        m_statuses->clear();
        m_data->onRecInkTabletConnStatus(inkt::DeviceStatus(raw), name);
        QCOMPARE(m_statuses->size(), 1);
        QCOMPARE(m_statuses->first().first().toInt(), handedOn);
    }

    void endPointAtTheTabletCornerIsSkipped()
    {
        const int before = noteLayer()->lines().size();
        m_pen->pen(3);
        m_pen->point(1000, 1500);
        m_pen->point(1000, 1400);
        m_pen->pen(2);
        m_pen->point(0, 3000);  // x = 0, y = W: skipped
        QTRY_COMPARE(noteLayer()->lines().size(), before + 1);
        QTest::qWait(100);
        QVERIFY(!noteLayer()->lines().last().finished);
        QCOMPARE(m_data->penPhase(), 2);
        m_pen->point(1000, 1300);
        QTRY_VERIFY(noteLayer()->lines().last().finished);
        QCOMPARE(noteLayer()->lines().last().points.last(), QPointF(540 * (3000 - 1300) / 3000.0, 720 * 0.5));
    }

    void courseModeWritesOnTheCourseware()
    {
        QCOMPARE(PageManagerEx::instance()->getQuickWidgetSize(), QSize(960, 720));
        m_data->setWriteToCourse(true);
        QCOMPARE(m_data->tabletWidth(), 2000u);
        QCOMPARE(m_data->tabletHeight(), 3000u);
        m_penToolSelected = 0;
        const int notes = noteLayer()->lines().size();
        m_pen->pen(3);
        m_pen->point(1000, 1500);
        m_pen->point(2000, 10);  // off the tablet: ignored
        m_pen->point(1100, 1500);
        m_pen->pen(1);
        m_pen->point(1200, 1500);
        QTRY_COMPARE(courseLayer()->lines().size(), 1);
        QTRY_VERIFY(courseLayer()->lines().first().finished);
        const QVector<QPointF> pts = courseLayer()->lines().first().points;
        QCOMPARE(pts.first(), QPointF(480, 360));
        QCOMPARE(pts.size(), 3);
        QVERIFY(m_penToolSelected >= 3);
        QCOMPARE(noteLayer()->lines().size(), notes);
        m_data->setWriteToCourse(false);
        QCOMPARE(m_data->tabletWidth(), 3000u);
    }

    void zeroTabletSizeDropsPointsInBothModes()
    {
        m_pen->size(0, 0);  // the device forgets its size
        QTRY_COMPARE(InkTabletExtersion::instance()->getDeviceInfo().boardWidth, 0u);
        const int notes = noteLayer()->lines().size();
        const int course = courseLayer()->lines().size();
        for (bool toCourse : {false, true}) {
            m_data->setWriteToCourse(toCourse);
            QCOMPARE(m_data->tabletWidth(), 0u);
            m_pen->pen(3);
            m_pen->point(10, 10);
            m_pen->pen(1);
            m_pen->point(20, 20);
            QTest::qWait(150);
        }
        QCOMPARE(noteLayer()->lines().size(), notes);
        QCOMPARE(courseLayer()->lines().size(), course);
        m_pen->size(2000, 3000);
        QTRY_COMPARE(InkTabletExtersion::instance()->getDeviceInfo().boardWidth, 2000u);
        m_data->setWriteToCourse(false);
        QCOMPARE(m_data->tabletWidth(), 3000u);
    }

    void badLinesAreDroppedAndALostLinkReconnects()
    {
        const int before = noteLayer()->lines().size();
        m_pen->raw("not json\n");
        m_pen->raw(R"({"type":"points","points":[[1,"x"]]})" "\n");
        m_pen->raw(QByteArray(5000, 'a') + "\n");
        m_pen->raw(R"({"type":"teleport"})" "\n");
        stroke({{500, 750}, {600, 750}});
        QTRY_COMPARE(noteLayer()->lines().size(), before + 1);

        m_statuses->clear();
        const int links = m_pen->links();
        m_pen->drop();
        QTRY_COMPARE(m_statuses->size(), 1);
        QCOMPARE(m_statuses->first().first().toInt(), 3);  // the device is gone with the link
        QTRY_COMPARE(m_pen->links(), links + 1);
        QTRY_VERIFY(m_pen->linked());
        m_pen->status(2);
        QTRY_COMPARE(m_statuses->size(), 2);
    }

    void logGoesOnlyToAnHttpsServiceAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        QTest::newRow("https with slash") << "https://svc.example/" << "https://svc.example/api/live2/log/log/jwoperation";
        QTest::newRow("https bare") << "https://svc.example" << "https://svc.example/api/live2/log/log/jwoperation";
        QTest::newRow("plain http") << "http://svc.example/" << "";
        QTest::newRow("none") << "" << "";
        QTest::newRow("not a url") << "svc.example" << "";
    }

    void logGoesOnlyToAnHttpsServiceAddress()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        auto kept = NotesHooks::instance().serviceHost;
        NotesHooks::instance().serviceHost = [host] { return host; };
        QCOMPARE(InkTabletData::logUrl(), url);
        NotesHooks::instance().serviceHost = kept;
    }

private:
    std::unique_ptr<zortest::TempHome> m_home;
    QTemporaryDir m_dir;
    std::unique_ptr<zor::http::Server> m_server;
    std::unique_ptr<notestest::PenScript> m_pen;
    std::unique_ptr<QSignalSpy> m_statuses;
    QWidget m_window;
    QWidget *m_page = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_noteArea = nullptr;
    InkTabletData *m_data = nullptr;
    int m_penToolSelected = 0;
};

QTEST_MAIN(TestInkTablet)
#include "tst_inktablet.moc"
