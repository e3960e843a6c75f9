// The smart-pen notes end to end, all real and on this machine: the
// development service's pen simulator writes, the pen library's stand-in
// hands the points to the pen data, the note boards draw them and send them
// as "note_<plan>" packets through the scribble relay, where another client
// receives them; the lesson script's teacher writes notes back; the pen's
// reports reach the service. Screenshots of the boards go to
// <build>/screenshots for people to look at.

#include "Context.h"
#include "DevService.h"
#include "GraphicsDataPackage.h"
#include "GraphicsDataStorage.h"
#include "InkRelay.h"
#include "InkRelayTestWorker.h"
#include "InkTabletData.h"
#include "NarrowNoteBoard.h"
#include "NoteBoardPanel.h"
#include "NoteBoardPenArrow.h"
#include "NoteRemovBoardPanel.h"
#include "NoteScribbleManager.h"
#include "NotesHooks.h"
#include "PenItem.h"
#include "TestEnv.h"
#include "Wait.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using InkRelaySdk::InkRelay;

namespace {
constexpr char kPlan[] = "1001";
constexpr char kStudent[] = "3001";
constexpr char kTeacher[] = "2001";
// Strokes of the service's handwriting script: "1+2=3" and a smile.
constexpr int kScriptStrokes = 11;
}  // namespace

class TestNotesRelay : public QObject {
    Q_OBJECT

    NoteScribbleManager *notes() const { return NoteScribbleManager::instance(); }

    bool login(zortest::TestWorker &w, const QString &user)
    {
        InkRelay::BaseInfo info = zortest::relayLogin(user, m_secret, kPlan, kTeacher);
        w.startTcpWorker(info);
        w.startTcpServer();
        return zortest::waitUntil([&] { return w.lastState() == 1; }, 10000);
    }

    int strokesReceived(const QByteArray &course) const
    {
        int ends = 0;
        for (int i = 0; i < m_other.live.size(); ++i) {
            const PacketContent p = m_other.livePacket(i);
            if (p.coursewareId == course && p.userId == kStudent
                && GraphicsDataPackage().decodePacketContent(p).phase == StrokePhase::End)
                ++ends;
        }
        return ends;
    }

    static void save(QWidget *w, const QString &name)
    {
        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(dir + "/" + name));
    }

private slots:
    void initTestCase()
    {
        qputenv("ZOR_DEVSERVICE_CHAT", "0");
        qputenv("ZOR_DEVSERVICE_MEDIA", "0");
        m_home = std::make_unique<zortest::TempHome>();
        QVERIFY(m_home->isValid());
        zor::dev::Options o;
        o.stateDir = m_dir.path() + "/state";
        o.appDir = m_dir.path() + "/app";
        o.ipcName = QStringLiteral("zor_notes_relay_%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(o.appDir);
        m_service = std::make_unique<zor::dev::DevService>(o);
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        m_secret = QSettings(m_dir.path() + "/config.ini", QSettings::IniFormat).value("inkrelay/signSecret").toString();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ssl.caCertificates() + QSslCertificate::fromPath(m_service->caBundleFile(), QSsl::Der));
        QSslConfiguration::setDefaultConfiguration(ssl);
        const QString host = m_service->httpsBase();
        NotesHooks::instance().serviceHost = [host] { return host; };

        ContextRecord &c = Context::instance()->data();
        c.planId = kPlan;
        c.studentId = kStudent;
        c.name = QStringLiteral("Demo");
        c.teacherName = QStringLiteral("Ms Lin");
        GraphicsDataPackage::instance()->setUserId(kStudent);
        GraphicsDataStorage::instance()->setUserId(kStudent);
        // As the main window wires the student's worker.
        connect(GraphicsDataPackage::instance(), &GraphicsDataPackage::sendPacketData, &m_student,
                &InkRelay::onPostMessage);
        connect(&m_student, &InkRelay::serverBodyReady, GraphicsDataStorage::instance(),
                &GraphicsDataStorage::onRecvOriginData);
        QVERIFY(login(m_student, kStudent));
        QVERIFY(login(m_other, kTeacher));

        m_window.setWindowTitle("notes relay");
        m_window.resize(1280, 760);
        m_window.move(0, 0);
        m_stack = new QStackedWidget(&m_window);
        m_stack->setGeometry(960, 0, 320, 760);
        m_noteArea = new QWidget;
        m_noteArea->resize(320, 484);
        for (int i = 0; i < 3; ++i)
            m_stack->addWidget(i == 1 ? m_noteArea : new QWidget);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        notes()->create(m_noteArea, m_stack);
        notes()->panel()->resize(540, 720);
        notes()->setCourseId();
        notes()->initId(kPlan, kStudent);
        notes()->setTcpConnectStatus(true);
    }

    void cleanupTestCase()
    {
        delete m_data;
        m_student.stopTcpWorker();
        m_other.stopTcpWorker();
        m_service.reset();
    }

    void simulatedPenWritesThroughTheRelay()
    {
        m_data = new InkTabletData(&m_window);
        QVERIFY(m_data->connected());
        QTRY_COMPARE(m_data->tabletWidth(), 3000u);  // the simulator's 2000 x 3000, turned
        QCOMPARE(m_data->lastReportedStatus(), 2);
        notes()->onRecNoteBoardZoom();  // the big panel out, beside the main window
        QVERIFY(notes()->panel()->isVisible());

        emit m_service->teacherStep(QJsonObject{{"at", 0}, {"pen", "write"}});
        QVERIFY(zortest::waitUntil([&] { return strokesReceived("note_1001") == kScriptStrokes; }, 20000));
        // Each stroke once on each board: the relay's echoes draw nothing more.
        QTest::qWait(300);
        QCOMPARE(notes()->panel()->ownLayer()->lines().size(), kScriptStrokes);
        QCOMPARE(notes()->board()->ownLayer()->lines().size(), kScriptStrokes);
        for (const LineData &line : notes()->panel()->ownLayer()->lines())
            QVERIFY(line.finished);
        const PacketContent first = m_other.livePacket(0);
        QCOMPARE(first.pageId, QByteArray("1"));
    }

    void teacherWritesBackThroughTheRelay()
    {
        const QJsonArray underline{QJsonArray{110, 190}, QJsonArray{400, 192}, QJsonArray{790, 190}};
        const QJsonArray tick{QJsonArray{810, 140}, QJsonArray{830, 165}, QJsonArray{875, 105}};
        emit m_service->teacherStep(
            QJsonObject{{"at", 0},
                        {"ink", QJsonObject{{"coursewareId", "note_1001"},
                                            {"pageId", "1"},
                                            {"strokes", QJsonArray{underline, tick}},
                                            {"color", "e53935"},
                                            {"penWidth", 3}}}});
        QTRY_COMPARE(notes()->panel()->teacherLayer()->lines().size(), 2);
        QTRY_COMPARE(notes()->board()->teacherLayer()->lines().size(), 2);
        QTRY_VERIFY(notes()->panel()->teacherArrow()->isVisible());
        QCOMPARE(notes()->panel()->teacherArrow()->name(), QStringLiteral("Ms Lin"));
    }

    void penReportsReachTheService()
    {
        auto subopts = [this] {
            QStringList out;
            for (const zor::http::Request &r : m_service->requests())
                if (r.path == QLatin1String(InkTabletData::kLogPath))
                    out << QJsonDocument::fromJson(r.body).object().value("subopt").toString();
            return out;
        };
        QTRY_COMPARE(subopts(), QStringList{"pen_writing"});
    }

    void screenshots()
    {
        save(notes()->panel(), "notes_panel.png");
        save(m_stack, "notes_placeholder.png");
        notes()->onTakeBackNoteBoard();
        QTRY_COMPARE(m_stack->currentWidget(), static_cast<QWidget *>(notes()->board()));
        notes()->onInkTabletConnectStatus(3);  // the status bar as the student sees it
        save(m_stack, "notes_board.png");
        notes()->onInkTabletConnectStatus(2);
    }

private:
    std::unique_ptr<zortest::TempHome> m_home;
    QTemporaryDir m_dir;
    std::unique_ptr<zor::dev::DevService> m_service;
    QString m_secret;
    zortest::TestWorker m_student;
    zortest::TestWorker m_other;
    QWidget m_window;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_noteArea = nullptr;
    InkTabletData *m_data = nullptr;
};

QTEST_MAIN(TestNotesRelay)
#include "tst_notes_relay.moc"
