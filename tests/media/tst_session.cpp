// The engine wrapper, the engine events and the session front against a
// recording engine: start-up order, bitrate buckets, event statuses, the
// teacher's camera switch and frames, refresh, start failure, devices.

#include "FakeEngine.h"
#include "I420Fixture.h"
#include "IEngineEventHandler.h"
#include "RTCManager.h"
#include "VideoFrameObserver.h"
#include "ZorRtcEngine.h"

#include <Context.h>
#include <DataCenter.h>

#include <QtTest>

#include <functional>

namespace {
FakeEngine *g_engine = nullptr;
constexpr int kTeacher = 2001;

// JSON text written with single quotes.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }

QStringList expectedStart()
{
    return {"init(0)", "handler", "observer", "enableLocalVideo(1)", "muteLocalVideo(0)", "switch(0)", "join",
            "enableVideo(1)", "bitrate(200)", "fps(10)", "enableLocalAudio(1)", "muteLocalAudio(0)"};
}
}  // namespace

// Records the session front's outgoing signals as short texts.
struct Recorder : QObject {
    QStringList seen;
    QList<QImage> images;
    explicit Recorder(RTCManager &m)
    {
        connect(&m, &RTCManager::rtcStatus, this,
                [this](int s, int v) { seen << QStringLiteral("status(%1,%2)").arg(s).arg(v); });
        connect(&m, &RTCManager::sendRTCStatus, this, [this](QJsonObject o) { seen << "stats " + o.value("cmd").toString(); });
        connect(&m, &RTCManager::sendNetStatus, this, [this](QJsonObject o) { seen << "net " + o.value("cmd").toString(); });
        connect(&m, &RTCManager::leaveSuccess, this, [this] { seen << "left"; });
        connect(&m, &RTCManager::sendImage, this, [this](int uid, QImage img) {
            seen << QStringLiteral("image(%1,%2x%3)").arg(uid).arg(img.width()).arg(img.height());
            images << img;
        });
    }
};

class TstSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        g_engine = new FakeEngine;
        ZorRtcEngine::setProvider({[] { return static_cast<rtc::IRTCEngine *>(g_engine); }, [] {}});
        Context::instance()->data().teacherUid = kTeacher;
        Context::instance()->data().virtualTeacherUid = 9001;
    }
    void init()
    {
        g_engine->clear();
        g_engine->initResult = 0;
        DataCenter::instance()->setTeacherVideoMuted(false);
    }

    void startInitialisesThenJoinsInOrder()
    {
        RTCManager manager;
        manager.enableMic(true);
        QVERIFY2(g_engine->calls.isEmpty(), "microphone switched before start");
        QVERIFY(manager.init(QJsonObject{{"headToken", "tok-1"}}));
        manager.start();
        QCOMPARE(g_engine->calls, expectedStart());
        QCOMPARE(g_engine->token, QByteArray("tok-1"));
        QVERIFY(g_engine->handler);
        QVERIFY(g_engine->observer);
        QCOMPARE(ZorRtcEngine::instance()->mediaInfo().width, 960);
        QVERIFY(ZorRtcEngine::instance()->mediaInfo().pullStreamName.startsWith("zor1v1stupullhead"));
        QVERIFY(ZorRtcEngine::instance()->engineSwitch() == false);

        g_engine->calls.clear();
        manager.start();
        QVERIFY2(g_engine->calls.isEmpty(), "a second start ran the start-up again");
        manager.enableMic(false);
        QCOMPARE(g_engine->calls, QStringList({"enableLocalAudio(0)", "muteLocalAudio(1)"}));
    }

    void startFailureIsReportedWithoutJoin()
    {
        g_engine->initResult = 110;
        RTCManager manager;
        Recorder rec(manager);
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        QCOMPARE(g_engine->calls, QStringList({"init(0)"}));
        QCOMPARE(rec.seen, QStringList({"status(4,110)"}));
    }

    void bitrateBuckets_data()
    {
        QTest::addColumn<int>("kbps");
        QTest::addColumn<int>("bucket");
        for (auto [k, b] : std::initializer_list<std::pair<int, int>>{
                 {-5, 200}, {0, 200}, {200, 200}, {201, 350}, {350, 350}, {351, 400}, {400, 400},
                 {401, 600}, {600, 600}, {601, 1000}, {1000, 1000}, {1001, 350}, {5000, 350}})
            QTest::addRow("%d", k) << k << b;
    }
    void bitrateBuckets()
    {
        QFETCH(int, kbps);
        QFETCH(int, bucket);
        QCOMPARE(ZorRtcEngine::bitrateBucket(kbps), bucket);
    }

    void eventsBecomeStatuses_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("joined") << QByteArray(j("{'cmd':'001','userId':3001}")) << QStringList{"status(1,0)"};
        QTest::newRow("error") << QByteArray(j("{'cmd':'022','errCode':110,'msg':'x'}")) << QStringList{"status(4,110)"};
        QTest::newRow("error without code") << QByteArray(j("{'cmd':'022','msg':'x'}")) << QStringList{};
        QTest::newRow("user joined") << QByteArray(j("{'cmd':'011','userId':7}")) << QStringList{"status(2,7)"};
        QTest::newRow("user joined, no id") << QByteArray(j("{'cmd':'011'}")) << QStringList{};
        QTest::newRow("user left") << QByteArray(j("{'cmd':'012','userId':7}")) << QStringList{"status(3,7)"};
        QTest::newRow("user left, no id") << QByteArray(j("{'cmd':'012'}")) << QStringList{};
        QTest::newRow("statistics") << QByteArray(j("{'cmd':'032','rxVideoKBitRate':5}")) << QStringList{"stats 032"};
        QTest::newRow("network") << QByteArray(j("{'cmd':'034','txQuality':1}")) << QStringList{"net 034"};
        QTest::newRow("left room") << QByteArray(j("{'cmd':'003'}")) << QStringList{"left"};
        for (const char *quiet : {"013", "005", "014", "006", "018", "999"})
            QTest::addRow("quiet %s", quiet) << QByteArray(j("{'cmd':'")) + quiet + j("','userId':1}") << QStringList{};
    }
    void eventsBecomeStatuses()
    {
        QFETCH(QByteArray, event);
        QFETCH(QStringList, expected);
        RTCManager manager;
        Recorder rec(manager);
        manager.eventData(QJsonDocument::fromJson(event).object());
        QCOMPARE(rec.seen, expected);
    }

    // The statistics and quality objects travel on unchanged.
    void statisticsPassUnchanged()
    {
        RTCManager manager;
        QSignalSpy stats(&manager, &RTCManager::sendRTCStatus);
        QSignalSpy net(&manager, &RTCManager::sendNetStatus);
        const QJsonObject s{{"cmd", "032"}, {"rxAudioKBitRate", 1}, {"cpuTotalUsage", 12.5}};
        const QJsonObject n{{"cmd", "034"}, {"txQuality", 2}, {"rxQuality", 3}};
        manager.eventData(s);
        manager.eventData(n);
        QCOMPARE(stats.at(0).at(0).toJsonObject(), s);
        QCOMPARE(net.at(0).at(0).toJsonObject(), n);
    }

    void callBacksBecomeEvents()
    {
        IEngineEventHandler h;
        QSignalSpy spy(&h, &IEngineEventHandler::eventNotify);
        rtc::RTCStats stats;
        stats.rxAudioKBitRate = 1;
        stats.txAudioKBitRate = 2;
        stats.rxVideoKBitRate = 3;
        stats.txVideoKBitRate = 65535;
        stats.cpuAppUsage = 1.5;
        stats.reserved = 99;
        stats.cpuTotalUsage = 42.25;
        const QList<std::pair<std::function<void()>, QByteArray>> cases{
            {[&] { h.onJoinedRoom(3001, "room"); }, j("{'cmd':'001','userId':3001}")},
            {[&] { h.onJoinedRoom(0x80000001u, nullptr); }, j("{'cmd':'001','userId':-2147483647}")},
            {[&] { h.onLeaveRoom(); }, j("{'cmd':'003'}")},
            {[&] { h.onUserJoined(7); }, j("{'cmd':'011','userId':7}")},
            {[&] { h.onUserOffline(7); }, j("{'cmd':'012','userId':7}")},
            {[&] { h.onConnectionStateChanged(3, nullptr); }, j("{'cmd':'018','state':3,'msg':''}")},
            {[&] { h.onLastMileQuality(rtc::QUALITY_POOR); }, j("{'cmd':'023','quality':3}")},
            {[&] { h.onVideoDeviceStateChanged("cam0", 3, 1); },
             j("{'cmd':'019','deviceId':'cam0','deviceType':3,'deviceState':1}")},
            {[&] { h.onFirstLocalVideoFrame(640, 480); }, j("{'cmd':'013','userId':0,'width':640,'height':480}")},
            {[&] { h.onFirstRemoteVideoFrame(9, 320, 240); }, j("{'cmd':'013','userId':9,'width':320,'height':240}")},
            {[&] { h.onFirstRemoteAudioFrame(9); }, j("{'cmd':'014','userId':9}")},
            {[&] { h.onUserMuteVideo(9, true); }, j("{'cmd':'015','userId':9,'state':true}")},
            {[&] { h.onUserEnableVideo(9, true); }, j("{'cmd':'016','userId':9,'state':false}")},
            {[&] { h.onUserMuteAudio(9, true); }, j("{'cmd':'035','userId':9,'state':true}")},
            {[&] { h.onUserPublished(9); }, j("{'cmd':'017','userId':9}")},
            {[&] { h.onAudioVolumeIndication(9, 77); }, j("{'cmd':'006','userId':9,'volume':77}")},
            {[&] { h.onError(rtc::RTC_RET_CODE(110), nullptr); }, j("{'cmd':'022','errCode':110,'msg':''}")},
            {[&] { h.onRtcStats(&stats); },
             j("{'cmd':'032','rxAudioKBitRate':1,'txAudioKBitRate':2,'rxVideoKBitRate':3,'txVideoKBitRate':65535,'cpuAppUsage':1.5,'cpuTotalUsage':42.25}")},
            {[&] { h.onNetworkQuality(9, 1, 2); }, j("{'cmd':'034','txQuality':1,'rxQuality':2}")},
        };
        for (const auto &c : cases) {
            spy.clear();
            c.first();
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toJsonObject(), QJsonDocument::fromJson(c.second).object());
        }
        spy.clear();
        h.onClientRoleChanged(1, 2);
        h.onFirstLocalAudioFrame(0);
        h.onEngineChangeNotify(1);
        QCOMPARE(spy.count(), 0);
    }

    // Teacher frames reach the tile as 320 x 240 pictures of their own.
    void teacherFramesBecomeTilePictures()
    {
        RTCManager manager;
        Recorder rec(manager);
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        rtc::IRTCVideoFrameObserver *observer = g_engine->observer;
        observer->onRemoteVideoFrame(kTeacher, I420Fixture::red(640, 480).frame());
        observer->onRemoteVideoFrame(kTeacher, I420Fixture::blue(320, 180).frame());
        observer->onRemoteVideoFrame(55, I420Fixture::green(640, 480).frame());
        QTRY_COMPARE(rec.seen, QStringList({"image(2001,320x240)", "image(2001,320x240)"}));
        // The first picture kept its colour although the frame buffers were reused.
        QVERIFY(near(rec.images.at(0).pixelColor(100, 100), Qt::red));
        QVERIFY(near(rec.images.at(1).pixelColor(100, 230), Qt::blue));
        QCOMPARE(rec.images.at(0).format(), QImage::Format_RGB888);
    }

    void teacherCameraOffShowsTheClosedPicture()
    {
        RTCManager manager;
        Recorder rec(manager);
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        rtc::IRTCVideoFrameObserver *observer = g_engine->observer;

        // Another user's camera changes nothing.
        manager.eventData(QJsonObject{{"cmd", "015"}, {"userId", 55}, {"state", true}});
        QVERIFY(!DataCenter::instance()->teacherVideoMuted());
        QTest::qWait(200);
        QVERIFY(rec.seen.isEmpty());

        QElapsedTimer clock;
        clock.start();
        manager.eventData(QJsonObject{{"cmd", "015"}, {"userId", kTeacher}, {"state", true}});
        QVERIFY(DataCenter::instance()->teacherVideoMuted());
        observer->onRemoteVideoFrame(kTeacher, I420Fixture::red(640, 480).frame());
        QTRY_COMPARE(rec.seen, QStringList({"image(2001,320x240)"}));
        QVERIFY2(clock.elapsed() >= 90, "closed picture sent before its 100 ms");
        QCOMPARE(rec.images.at(0).format(), QImage::Format_RGB888);
        QVERIFY(!near(rec.images.at(0).pixelColor(100, 100), Qt::red));

        manager.eventData(QJsonObject{{"cmd", "015"}, {"userId", kTeacher}, {"state", false}});
        QVERIFY(!DataCenter::instance()->teacherVideoMuted());
        observer->onRemoteVideoFrame(kTeacher, I420Fixture::red(640, 480).frame());
        QCOMPARE(rec.seen.size(), 2);
        QVERIFY(near(rec.images.at(1).pixelColor(100, 100), Qt::red));
        // Unmuting sends no picture of its own, and uid 0 is ignored.
        manager.eventData(QJsonObject{{"cmd", "015"}, {"userId", 0}, {"state", true}});
        QTest::qWait(200);
        QCOMPARE(rec.seen.size(), 2);
        QVERIFY(!DataCenter::instance()->teacherVideoMuted());
    }

    void refreshLeavesAndRejoinsWithoutInit()
    {
        RTCManager manager;
        Recorder rec(manager);
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        g_engine->calls.clear();
        RTCManager::leaveRoom();
        QCOMPARE(g_engine->calls, QStringList({"leave"}));
        manager.eventData(QJsonObject{{"cmd", "003"}});
        QCOMPARE(rec.seen, QStringList({"left"}));
        g_engine->calls.clear();
        manager.rejoinRoom();
        QCOMPARE(g_engine->calls, expectedStart().mid(6));
    }

    // The crash signal's sender outlives its own emission, then goes; a new
    // process manager takes its place and the old one reaches nothing more.
    void processCrashRestartsAfterTheSignalReturned()
    {
        RTCManager manager;
        Recorder rec(manager);
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        QPointer<RTCProcessManager> old = manager.processManager();
        QVERIFY(old);
        bool senderAliveAfterSlot = false;
        // Runs after the manager's slot, still inside the same emission.
        connect(old.data(), &RTCProcessManager::rtcManagerCrashed, this, [&] { senderAliveAfterSlot = !old.isNull(); });
        emit old->rtcManagerCrashed();
        QVERIFY2(senderAliveAfterSlot, "the process manager was deleted inside its own signal");
        QVERIFY(manager.processManager());
        QVERIFY(manager.processManager() != old.data());
        emit old->leaveSuccess();
        QVERIFY2(rec.seen.isEmpty(), qPrintable(rec.seen.join(' ')));
        QTRY_VERIFY(old.isNull());
        QCOMPARE(manager.processManager()->property("type").toString(), QStringLiteral("head"));
    }

    void devicesAreChosenByPrefix_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("unreadable");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("read");
        QTest::newRow("first of two matches") << QStringList{"USB Mic A", "USB Mic B"} << QList<int>{} << "USB"
                                              << QList<int>{0} << QList<int>{0};
        QTest::newRow("unreadable skipped") << QStringList{"USB Mic A", "USB Mic B"} << QList<int>{0} << "USB"
                                            << QList<int>{1} << QList<int>{0, 1};
        QTest::newRow("case matters") << QStringList{"usb mic", "Line"} << QList<int>{} << "USB" << QList<int>{}
                                      << QList<int>{0, 1};
        QTest::newRow("empty prefix takes the first") << QStringList{"A", "B"} << QList<int>{} << ""
                                                      << QList<int>{0} << QList<int>{0};
        QTest::newRow("utf-8 name") << QStringList{"Line", "麦克风 (USB)"} << QList<int>{} << "麦克风"
                                    << QList<int>{1} << QList<int>{0, 1};
    }
    void devicesAreChosenByPrefix()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, unreadable);
        QFETCH(QString, prefix);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, read);
        RTCManager manager;
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        for (int i = 0; i < names.size(); ++i) {
            FakeDeviceList::Device d{names.at(i).toUtf8(), "id" + QByteArray::number(i), !unreadable.contains(i)};
            g_engine->recording.devices << d;
            g_engine->playback.devices << d;
            g_engine->video.devices << d;
        }
        ZorRtcEngine::instance()->changeMic(prefix);
        QCOMPARE(g_engine->recording.selected, selected);
        QCOMPARE(g_engine->recording.readTried, read);
        ZorRtcEngine::instance()->changeSpeaker(prefix);
        QCOMPARE(g_engine->playback.selected, selected);
        ZorRtcEngine::instance()->changeVideo(prefix);
        QCOMPARE(g_engine->video.selected, selected);
    }

    // The device dialog reports only the speaker: the microphone stays.
    void emptyDeviceNamesKeepTheCurrentDevice()
    {
        RTCManager manager;
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        g_engine->recording.devices = {{"Mic A", "a"}, {"Mic B", "b"}};
        g_engine->playback.devices = {{"Spk A", "a"}, {"Spk B", "b"}};
        manager.onIoDevicesChanged("", "Spk B", "");
        QCOMPARE(g_engine->recording.selected, QList<int>{});
        QCOMPARE(g_engine->playback.selected, QList<int>{1});
        manager.onIoDevicesChanged("cam", "", "Mic B");
        QCOMPARE(g_engine->recording.selected, QList<int>{1});
        QCOMPARE(g_engine->playback.selected, QList<int>{1});
    }

    void cameraListSkipsUnreadableDevices()
    {
        RTCManager manager;
        manager.init(QJsonObject{{"headToken", "tok"}});
        manager.start();
        QVERIFY(ZorRtcEngine::instance()->getCameraDeviceList().isEmpty());
        g_engine->video.devices = {{"Cam A", "/dev/video0"}, {"Cam B", "/dev/video1", false}, {"Cam C", "/dev/video2"}};
        const QMap<QString, QVariant> list = ZorRtcEngine::instance()->getCameraDeviceList();
        QCOMPARE(list.value("name").toStringList(), QStringList({"Cam A", "Cam C"}));
        QCOMPARE(list.value("guid").toStringList(), QStringList({"/dev/video0", "/dev/video2"}));
        QCOMPARE(list.value("length").toInt(), 2);
    }
};

QTEST_MAIN(TstSession)
#include "tst_session.moc"
