// The board through the development service's scribble relay, all real: a
// stroke of another client reaches the student's board, the lesson script's
// teacher draws on it, and with the drawing permission the student's mouse
// stroke reaches the other client as packets.

#include "BoardFixtures.h"
#include "DataCenter.h"
#include "DevService.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "GraphicsView.h"
#include "InkRelay.h"
#include "InkRelayTestWorker.h"
#include "GraphicsToolManager.h"
#include "InkWire.h"
#include "PixmapButton.h"
#include "StyledToolItem.h"
#include "ToolMenus.h"
#include "MainHelper.h"
#include "MessagingHooks.h"
#include "PageManagerEx.h"
#include "PenItem.h"
#include "QmlTypeRegistration.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using InkRelaySdk::InkRelay;
using namespace boardtest;

namespace {

constexpr char kPlan[] = "1001";  // the development service's lesson
constexpr char kStudent[] = "3001";
constexpr char kTeacher[] = "2001";

using Worker = zortest::TestWorker;

}  // namespace

class TestBoardRelay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("ZOR_DEVSERVICE_CHAT", "0");
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(m_home->isValid());
        QmlTypeRegistration::registerTypes();
        m_dir = std::make_unique<QTemporaryDir>();
        zor::dev::Options o;
        o.stateDir = m_dir->path() + "/state";
        o.appDir = m_dir->path() + "/app";
        o.ipcName = QStringLiteral("zor_boardrelay_test_%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(o.appDir);
        m_service = std::make_unique<zor::dev::DevService>(o);
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        m_secret = QSettings(m_dir->path() + "/config.ini", QSettings::IniFormat).value("inkrelay/signSecret").toString();

        GraphicsDataPackage::instance()->setUserId(kStudent);
        GraphicsDataStorage::instance()->setUserId(kStudent);
        // As the main window wires the student's worker.
        connect(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData, &m_student,
                &InkRelay::onPostMessage);
        connect(&m_student, &InkRelay::serverBodyReady, GraphicsDataStorage::instance(),
                &GraphicsDataStorage::onRecvOriginData);
        QVERIFY(login(m_student, kStudent));
        QVERIFY(login(m_other, kTeacher));

        m_container.resize(1280, 800);
        m_manager.setRoleType(0);
        m_manager.setParentWidget(&m_container);
        m_manager.initId(kPlan, kStudent);
        m_container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_container));
        QTRY_VERIFY(view()->rootItem() != nullptr);
        m_manager.setCurCourseware("cw-1001", "1");
        m_manager.setCurCoursewareSize("cw-1001", QSize(960, 720), false);
        // The drawing tool bar on this board; the permission reaches it.
        m_barArea.resize(960, 40);
        QVERIFY(GraphicsToolManager::instance()->create(QJsonObject(), &m_barArea));
        GraphicsToolManager::instance()->setGraphicsView(view(), 0);
        MessagingHooks::instance().setToolDisabled();
    }

    void cleanupTestCase()
    {
        m_student.stopTcpWorker();
        m_other.stopTcpWorker();
        m_service.reset();
    }

    void strokeOfAnotherClientAppearsOnTheBoard()
    {
        GraphicsData d = strokeRecord(7, {{100, 100}, {300, 300}}, "cw-1001", "1");
        PacketContent p = GraphicsDataPackage().encodePacketContentImpl(d);
        m_other.onPostMessage(p);
        QTRY_COMPARE(view()->otherPenItem()->lines().size(), 1);
        QVERIFY(anyInk(view()->otherPenItem()->canvas()));
    }

    void lessonTeacherDrawsThroughTheRelay()
    {
        const int before = view()->otherPenItem()->lines().size();
        QSignalSpy laser(view(), &GraphicsView::otherLaserPoint);
        const QJsonObject step{{"at", 0},
                               {"ink", QJsonObject{{"coursewareId", "cw-1001"},
                                                   {"pageId", "1"},
                                                   {"strokes", QJsonArray{QJsonArray{QJsonArray{10, 10}, QJsonArray{50, 60},
                                                                                     QJsonArray{90, 10}}}},
                                                   {"laser", QJsonArray{QJsonArray{400, 400}}},
                                                   {"undo", true}}}};
        emit m_service->teacherStep(step);
        QTRY_COMPARE(laser.count(), 1);
        // Drawn, then taken back by the teacher's undo.
        QTRY_COMPARE(view()->otherPenItem()->redoLines().size(), 1);
        QCOMPARE(view()->otherPenItem()->lines().size(), before);
        QCOMPARE(view()->otherPenItem()->redoLines().first().points.size(), 3);
    }

    void lessonTeacherDrawsShapesAndAPicture()
    {
        // The service's own HTTPS, as the programs trust it through their CA bundle.
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> cas = conf.caCertificates();
        cas += QSslCertificate::fromPath(m_service->caBundleFile(), QSsl::Der);
        conf.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(conf);
        MainHelper *helper = view()->mainHelper();
        QVERIFY(helper);
        QSignalSpy pictures(helper, &MainHelper::pictureSettled);
        auto pts = [](std::initializer_list<std::pair<int, int>> list) {
            QJsonArray a;
            for (const auto &p : list)
                a.append(QJsonArray{p.first, p.second});
            return a;
        };
        const QJsonArray shapes{
            QJsonObject{{"kind", "line"}, {"id", 601}, {"points", pts({{10, 10}, {200, 10}})}},
            QJsonObject{{"kind", "rect"}, {"id", 602}, {"points", pts({{300, 300}, {400, 380}})}},
            QJsonObject{{"kind", "ellipse"}, {"id", 603}, {"points", pts({{600, 300}, {650, 330}})}},
            QJsonObject{{"kind", "picture"}, {"id", 604}, {"points", pts({{500, 100}, {740, 260}})},
                        {"url", "@SERVICE_HTTPS@/whiteboard/pictures/board.png"}}};
        const QJsonArray moved{QJsonObject{{"kind", "rect"}, {"id", 602}, {"points", pts({{320, 310}, {420, 400}})}}};
        emit m_service->teacherStep(QJsonObject{
            {"at", 0},
            {"ink", QJsonObject{{"coursewareId", "cw-1001"}, {"pageId", "1"}, {"shapes", shapes}, {"move", moved},
                                {"delete", QJsonArray{603}}}}});
        QTRY_VERIFY(helper->teacherItem(601) && helper->teacherItem(602));
        // Moved: the points come scaled from the teacher's 960-pixel board to this one.
        const double sx = view()->penItem()->width() / 960.0;
        QTRY_VERIFY(qAbs(helper->teacherItem(602)->property("m_pt1").toPointF().x() - 320 * sx) <= 1);
        QTRY_VERIFY(helper->teacherItem(603) == nullptr);
        QTRY_COMPARE(pictures.count(), 1);
        QVERIFY(pictures.first().at(1).toBool());
        QCOMPARE(helper->pageImages("cw-1001_1").value(604).image.size(), QSize(240, 160));
    }

    void rectangleFromTheLineMenuReachesTheOtherClient()
    {
        GraphicsToolManager *tools = GraphicsToolManager::instance();
        DataCenter::instance()->setDrawAuthorized(true);
        MessagingHooks::instance().setToolAbleClick();
        QVERIFY(tools->buttonFor("EditorLineItem")->isEnabled());
        tools->handleToolClick(tools->buttonFor("EditorLineItem"));
        QVERIFY(tools->lineKindMenu());
        tools->lineKindMenu()->buttonAt(4)->click();  // the rectangle
        QCOMPARE(view()->toolMode(), QString("EditorRectItem"));
        m_other.live.clear();
        const QPoint from(300, 300), to(420, 380);
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, (from + to) / 2, view()->mapToGlobal((from + to) / 2), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
        QVERIFY(zortest::waitUntil(
            [&] {
                for (int i = 0; i < m_other.live.size(); ++i) {
                    const GraphicsData d = GraphicsDataPackage().decodePacketContentImpl(m_other.livePacket(i));
                    if (d.graphicsType == GraphicsKind::Rect && d.actionType == GraphicsAction::Draw)
                        return true;
                }
                return false;
            },
            5000));
        MessagingHooks::instance().setToolDisabled();
        QVERIFY(!tools->buttonFor("EditorLineItem")->isEnabled());
        QCOMPARE(view()->toolMode(), QString("select"));
    }

    void studentStrokeReachesTheOtherClient()
    {
        DataCenter::instance()->setDrawAuthorized(true);
        MessagingHooks::instance().setToolAbleClick();
        PenItem *own = view()->penItem();
        QVERIFY(!own->testAttribute(Qt::WA_TransparentForMouseEvents));
        m_other.live.clear();
        QTest::mousePress(own, Qt::LeftButton, {}, QPoint(200, 200));
        for (int i = 1; i <= 5; ++i) {
            QTest::qWait(40);
            QTest::mouseMove(own, QPoint(200 + 30 * i, 200 + 10 * i));
        }
        QTest::mouseRelease(own, Qt::LeftButton, {}, QPoint(380, 260));
        QVERIFY(zortest::waitUntil(
            [&] {
                return !m_other.live.isEmpty()
                    && m_other.live.last().at(0).value<PacketContent>().userId == kStudent
                    && GraphicsDataPackage().decodePacketContent(m_other.live.last().at(0).value<PacketContent>()).phase
                    == StrokePhase::End;
            },
            5000));
        const PacketContent first = m_other.live.first().at(0).value<PacketContent>();
        QCOMPARE(first.actionType, qint16(GraphicsAction::Draw));
        QCOMPARE(first.coursewareId, QByteArray("cw-1001"));
        const GraphicsData start = GraphicsDataPackage().decodePacketContent(first);
        QCOMPARE(int(start.phase), int(StrokePhase::Start));
        QCOMPARE(start.graphicsType, qint16(GraphicsKind::Pen));
        QCOMPARE(own->lines().size(), 1);
    }

private:
    GraphicsView *view() const { return m_manager.quickWidget(); }

    bool login(Worker &w, const QString &user)
    {
        InkRelay::BaseInfo info = zortest::relayLogin(user, m_secret, kPlan, kTeacher);
        w.startTcpWorker(info);
        w.startTcpServer();
        return zortest::waitUntil([&] { return w.lastState() == 1; }, 10000);
    }

    std::unique_ptr<zortest::TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<zor::dev::DevService> m_service;
    QString m_secret;
    Worker m_student;
    Worker m_other;
    QWidget m_container;
    QWidget m_barArea;
    PageManagerEx m_manager;
};

QTEST_MAIN(TestBoardRelay)
#include "tst_boardrelay.moc"
