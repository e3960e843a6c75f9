// The simulated engine in the development service's media room, through the
// whole classroom chain: token check, join, the teacher's pattern on the head
// tile with the own inset, camera off and on, an error, the teacher leaving,
// leave and rejoin, and a refused token. Takes the head tile's screenshot.

#include "HeadVideoWidget.h"
#include "PublishManage.h"
#include "RTCManager.h"
#include "VideoDisplay.h"
#include "VideoImageItem.h"
#include "ZorRtcEngine.h"

#include <Context.h>
#include <DataCenter.h>
#include <DevServiceFixture.h>

#include <QDir>
#include <QtQml>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
constexpr int kTeacher = 2001;
// The media script, single quotes for double. It plays from the join on the
// room's own clock: each stage lasts long enough for the checks made in it
// to end on a busy machine (the camera is off for six seconds, and on again
// for five before the teacher leaves and the tile shows the closed picture).
const char *kScript =
    "{'steps':["
    " {'at':200,'event':{'event':'userJoined','uid':'teacher','video':true}},"
    " {'at':8000,'event':{'event':'videoMuted','uid':'teacher','muted':true}},"
    " {'at':14000,'event':{'event':'videoMuted','uid':'teacher','muted':false}},"
    " {'at':18500,'event':{'event':'error','code':1005,'msg':'network jitter'}},"
    " {'at':19000,'event':{'event':'userLeft','uid':'teacher'}}]}";
}  // namespace

class TstLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("ZOR_DEVSERVICE_CHAT", "0");
        QFile script(m_home.path() + "/media-script.json");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QByteArray(kScript).replace('\'', '"'));
        script.close();
        qputenv("ZOR_MEDIA_SCRIPT", script.fileName().toUtf8());
        qmlRegisterType<VideoImageItem>("GLGraphics", 1, 0, "VideoImageItem");
        m_service = std::make_unique<zortest::DevServiceProcess>();
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        Context::instance()->data().teacherUid = kTeacher;
    }
    // A case that failed half-way leaves the engine (one for the process) in
    // the room; the next case starts from outside it.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        QSignalSpy events(ZorRtcEngine::instance(), &ZorRtcEngine::eventNotify);
        ZorRtcEngine::instance()->leaveRoom();
        QTest::qWaitFor([&] {
            return std::any_of(events.begin(), events.end(), [](const QList<QVariant> &e) {
                return e.at(0).toJsonObject().value("cmd") == "003";
            });
        }, 5000);
    }
    void cleanupTestCase()
    {
        if (m_service)
            m_service->stop();
    }

    void emptyTokenFailsToStart()
    {
        RTCManager manager;
        QSignalSpy status(&manager, &RTCManager::rtcStatus);
        manager.init(QJsonObject{{"headToken", ""}});
        manager.start();
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toInt(), int(RTC_STATUS_ERROR));
        QVERIFY(ZorRtcEngine::instance()->lastInitCode() != 0);
        QCOMPARE(status.at(0).at(1).toInt(), ZorRtcEngine::instance()->lastInitCode());
        QVERIFY(!status.wait(1000));
    }

    void lessonRunsOnTheHeadTile()
    {
        QWidget host;
        HeadVideoWidget *head = PublishManage::instance()->createHeadVideoWidget(&host);
        RTCManager manager;
        QList<QPair<int, int>> statuses;
        connect(&manager, &RTCManager::rtcStatus, this, [&](int s, int v) { statuses << qMakePair(s, v); });
        connect(&manager, &RTCManager::sendImage, PublishManage::instance(), &PublishManage::onOtherImageAvailableShow);
        QSignalSpy stats(&manager, &RTCManager::sendRTCStatus);
        QSignalSpy left(&manager, &RTCManager::leaveSuccess);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        manager.init(QJsonObject{{"headToken", Context::instance()->data().headToken.isEmpty()
                                                   ? QStringLiteral("dev-rtc-student-token")
                                                   : Context::instance()->data().headToken}});
        manager.start();
        head->setCameraOn(true);
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(qMakePair(1, 0)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(qMakePair(2, kTeacher)), 5000);

        // The teacher's pattern fills the tile, the own pattern the inset.
        QTRY_VERIFY_WITH_TIMEOUT(head->teacherTile()->lastImage().size() == QSize(320, 240)
                                     && head->teacherTile()->lastImage() != head->teacherClosedPicture(),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(head->selfTile()->lastImage().size() == QSize(120, 90)
                                     && head->selfTile()->lastImage()
                                            != head->closedCameraPicture().scaled(120, 90, Qt::KeepAspectRatio),
                                 5000);
        const QImage first = head->teacherTile()->lastImage();
        QTRY_VERIFY_WITH_TIMEOUT(head->teacherTile()->lastImage() != first, 2000);  // it moves
        QTest::qWait(300);
        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(host.grab().save(dir + "/head-video-tile.png"));

        // Camera off: the closed picture, no teacher frames until it is on again.
        const QImage closed =
            QImage(QCoreApplication::applicationDirPath() + "/resources/close_video.png")
                .scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
        QVERIFY(!closed.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(DataCenter::instance()->teacherVideoMuted(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(head->teacherTile()->lastImage(), closed, 5000);
        QTest::qWait(300);  // nothing replaces it while the camera is off
        QCOMPARE(head->teacherTile()->lastImage(), closed);
        QVERIFY(host.grab().save(dir + "/head-video-tile-camera-off.png"));
        QTRY_VERIFY_WITH_TIMEOUT(!DataCenter::instance()->teacherVideoMuted(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(head->teacherTile()->lastImage() != closed, 2000);

        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(qMakePair(4, 1005)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(qMakePair(3, kTeacher)), 10000);
        QVERIFY(stats.count() >= 1);
        const QJsonObject s = stats.last().at(0).toJsonObject();
        QVERIFY(s.contains("cpuTotalUsage") && s.contains("rxVideoKBitRate"));

        // Refresh: leave, the confirmation, rejoin without a new start.
        statuses.clear();
        RTCManager::leaveRoom();
        QVERIFY(left.wait(5000));
        manager.rejoinRoom();
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(qMakePair(1, 0)), 5000);
        RTCManager::leaveRoom();
        QVERIFY(left.wait(5000));
    }

    void refusedTokenEndsInAnError()
    {
        MediaInfo info;
        info.token = "not-the-token";
        info.width = 960;
        info.height = 720;
        QVERIFY(ZorRtcEngine::instance()->init(info));
        QSignalSpy events(ZorRtcEngine::instance(), &ZorRtcEngine::eventNotify);
        ZorRtcEngine::instance()->joinRoom();
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(events.begin(), events.end(),
                        [](const QList<QVariant> &e) {
                            const QJsonObject o = e.at(0).toJsonObject();
                            return o.value("cmd") == "022" && o.value("errCode").toInt() == rtc::RTC_ERR_TOKEN_REFUSED;
                        }),
            5000);
        for (const QList<QVariant> &e : qAsConst(events))
            QVERIFY(e.at(0).toJsonObject().value("cmd") != "001");
    }

    // The media room goes away while joined (a restart): the engine reports
    // that it is reconnecting, keeps trying, and is in the room again once
    // the room is back on its port.
    void joinsAgainWhenTheMediaRoomComesBack()
    {
        QTcpServer room;
        QVERIFY(room.listen(QHostAddress::LocalHost, 0));
        const quint16 port = room.serverPort();
        QList<QTcpSocket *> members;
        connect(&room, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = room.nextPendingConnection()) {
                members << s;
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray in = s->readAll();
                    if (in.contains("\"join\""))
                        s->write("{\"event\":\"joined\",\"uid\":3001,\"room\":\"1001\"}\n");
                    if (in.contains("\"leave\"")) {
                        s->write("{\"event\":\"left\"}\n");
                        s->disconnectFromHost();
                    }
                });
            }
        });
        QSettings settings(m_home.path() + "/zor_kx_student/setting.ini", QSettings::IniFormat);
        const QVariant servicePort = settings.value("rtcmesh/port");
        settings.setValue("rtcmesh/port", port);
        settings.sync();

        MediaInfo info;
        info.token = "dev-rtc-student-token";
        info.width = 960;
        info.height = 720;
        QVERIFY(ZorRtcEngine::instance()->init(info));
        QSignalSpy events(ZorRtcEngine::instance(), &ZorRtcEngine::eventNotify);
        auto count = [&events](const QString &cmd, int state = -1) {
            return int(std::count_if(events.begin(), events.end(), [&](const QList<QVariant> &e) {
                const QJsonObject o = e.at(0).toJsonObject();
                return o.value("cmd") == cmd && (state < 0 || o.value("state").toInt() == state);
            }));
        };
        ZorRtcEngine::instance()->joinRoom();
        QTRY_COMPARE_WITH_TIMEOUT(count("001"), 1, 5000);

        room.close();
        for (QTcpSocket *s : qAsConst(members))
            s->abort();
        QTRY_COMPARE_WITH_TIMEOUT(count("018", rtc::CONNECTION_RECONNECTING), 1, 5000);
        QTest::qWait(1200);  // an attempt or two against the closed port
        QCOMPARE(count("001"), 1);
        QCOMPARE(count("018", rtc::CONNECTION_FAILED), 0);
        QVERIFY(room.listen(QHostAddress::LocalHost, port));
        QTRY_COMPARE_WITH_TIMEOUT(count("001"), 2, 10000);

        // Leaving ends the attempts for good.
        ZorRtcEngine::instance()->leaveRoom();
        QTRY_VERIFY_WITH_TIMEOUT(count("003") >= 1, 5000);
        settings.setValue("rtcmesh/port", servicePort);
        settings.sync();
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<zortest::DevServiceProcess> m_service;
};

QTEST_MAIN(TstLive)
#include "tst_live.moc"
