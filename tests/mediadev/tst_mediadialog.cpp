// The classroom's device settings dialog with scripted devices and a scripted
// engine, the server choice dialog and the settings menu.
#include "FakeEngine.h"
#include "LogCapture.h"

#include "ControllableToast.h"
#include "DeviceComboBox.h"
#include "MediaDeviceSetDialog.h"
#include "MediaHooks.h"
#include "PublishManage.h"
#include "RTCManager.h"
#include "ServersSelectDialog.h"
#include "SettingList.h"
#include "ZorRtcEngine.h"

#include <AudioPlayer.h>
#include <MicCapture.h>
#include <RtmpPublisher.h>
#include <ScriptedDevices.h>
#include <UserRegistry.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

using namespace zor;

namespace {

FakeEngine *g_engine = nullptr;

QString registryFile() { return win::userRegistryFile(MediaDeviceSetDialog::registryKey()); }

QString stored(const QString &name) { return QSettings(registryFile(), QSettings::IniFormat).value(name).toString(); }

void store(const QString &name, const QString &value)
{
    auto reg = win::openUserRegistry(MediaDeviceSetDialog::registryKey());
    reg->setValue(name, value);
}

RgbFrame rgbFrame(int w, int h, QColor colour)
{
    static RgbFramePool *pool = RgbFramePool::create();
    RgbFrame frame = pool->acquire(w, h);
    uchar *bits = pool->bitsOf(frame);
    for (int i = 0; i < w * h; ++i) {
        bits[3 * i] = uchar(colour.red());
        bits[3 * i + 1] = uchar(colour.green());
        bits[3 * i + 2] = uchar(colour.blue());
    }
    return frame;
}

}  // namespace

class TstMediaDialog : public QObject {
    Q_OBJECT
    std::shared_ptr<media::ScriptedDevices> m_devices;
    std::unique_ptr<zortest::LogCapture> m_log;

    void setEngineCameras(const QList<QByteArray> &names)
    {
        g_engine->video.devices.clear();
        for (const QByteArray &n : names)
            g_engine->video.devices.append({n, "id-" + n});
        g_engine->video.selected.clear();
    }

private slots:
    void initTestCase()
    {
        m_log = std::make_unique<zortest::LogCapture>();
        g_engine = new FakeEngine;
        ZorRtcEngine::setProvider({[] { return static_cast<rtc::IRTCEngine *>(g_engine); }, [] {}});
        MediaInfo info;
        info.token = "tok";
        QVERIFY(ZorRtcEngine::instance()->init(info));
    }

    void init()
    {
        QFile::remove(registryFile());
        m_devices = std::make_shared<media::ScriptedDevices>();
        m_devices->setMicrophones({"Mic A", "Mic B"});
        m_devices->setSpeakers({"Spk A", "Spk B", "Spk C"});
        media::setDeviceBackend(m_devices);
        setEngineCameras({"Cam A", "Cam B"});
        g_engine->playback.devices = {{"Spk A", "pa"}, {"Spk B", "pb"}, {"Spk C", "pc"}};
        g_engine->recording.devices = {{"Mic A", "ma"}, {"Mic B", "mb"}};
        g_engine->playback.selected.clear();
        g_engine->recording.selected.clear();
        zortest::LogCapture::clear();
    }

    void cleanup()
    {
        PublishManage::instance()->releaseAudioPlayer();
        PublishManage::instance()->releaseMicCapture();
        QTest::qWait(1);  // deletes run
    }

    void listsFillAndTheFirstMicrophoneStarts()
    {
        MediaDeviceSetDialog dialog;
        QCOMPARE(dialog.cameraBox()->count(), 2);
        QCOMPARE(dialog.micBox()->count(), 2);
        QCOMPARE(m_devices->opened.filter("mic:"), QStringList{"mic:Mic A"});
        QCOMPARE(stored("Camera"), QString("Cam A"));
        QVERIFY(!dialog.findChild<QCheckBox *>("checkBox_ver")->isVisibleTo(&dialog));
    }

    void openingPlaysOnTheStoredSpeakerAtVolume35_data()
    {
        QTest::addColumn<QStringList>("storedNames");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("nothing stored: first row") << QStringList{""} << QStringList{"Spk A"};
        QTest::newRow("stored speaker") << QStringList{"Spk C"} << QStringList{"Spk C"};
        QTest::newRow("stored, then gone: previous row") << QStringList{"Spk B", "Gone"} << QStringList{"Spk B", "Spk B"};
    }
    void openingPlaysOnTheStoredSpeakerAtVolume35()
    {
        QFETCH(QStringList, storedNames);
        QFETCH(QStringList, played);
        MediaDeviceSetDialog dialog;
        for (int i = 0; i < storedNames.size(); ++i) {
            for (const QString &name : {"Spk A", "Spk B", "Spk C"})
                player::AudioPlayer().setVolumeSize(name, 80);
            store("speaker", storedNames.at(i));
            dialog.initSpeakerList();
            QVERIFY(m_devices->lastSound);
            QCOMPARE(m_devices->lastSound->speaker(), played.at(i));
            QCOMPARE(m_devices->lastSound->pcm().size(), 32000);  // the built-in test tone
            QCOMPARE(m_devices->lastSound->volume(), 35);
            for (const QString &name : {"Spk A", "Spk B", "Spk C"})
                QCOMPARE(player::AudioPlayer().getVolumeSize(name), 35);
            QCOMPARE(dialog.volumeSlider()->value(), 35);
            QCOMPARE(m_devices->openSounds(), 1);
            QVERIFY(dialog.speakerListReady());
        }
    }

    void okStoresBothAndKeepsTheMicrophone()
    {
        MediaDeviceSetDialog dialog;
        RTCManager manager;
        connect(&dialog, &MediaDeviceSetDialog::ioDevicesChanged, &manager, &RTCManager::onIoDevicesChanged);
        QSignalSpy changed(&dialog, &MediaDeviceSetDialog::ioDevicesChanged);
        dialog.initSpeakerList();
        dialog.show();
        dialog.cameraBox()->setCurrentIndex(1);
        dialog.speakerBox()->setCurrentIndex(0);
        QCOMPARE(m_devices->openSounds(), 1);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(stored("Camera"), QString("Cam B"));
        QCOMPARE(stored("speaker"), QString("Spk A"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first(), (QList<QVariant>{QString(), QString("Spk A"), QString()}));
        QCOMPARE(m_devices->openSounds(), 0);
        QVERIFY(!dialog.speakerListReady());
        // The engine switched the speaker and kept its microphone.
        QCOMPARE(g_engine->playback.selected, QList<int>{0});
        QVERIFY(g_engine->recording.selected.isEmpty());
        QCOMPARE(g_engine->video.selected.last(), 1);
    }

    // The settings button works before the room entry: the dialog made then
    // is wired once the real-time session comes, and one made after it is
    // wired at once.
    void deviceChoiceReachesTheSessionWhicheverCameFirst()
    {
        PublishManage *pm = PublishManage::instance();
        for (const bool dialogFirst : {true, false}) {
            auto session = std::make_unique<RTCManager>();
            QPointer<MediaDeviceSetDialog> dialog;
            if (dialogFirst) {
                dialog = pm->getMediaDeviceSetDialog();
                QVERIFY(!pm->rtcSession());
                pm->setRtcSession(session.get());
                pm->setRtcSession(session.get());  // told twice, wired once
            } else {
                pm->setRtcSession(session.get());
                dialog = pm->getMediaDeviceSetDialog();
            }
            g_engine->playback.selected.clear();
            dialog->initSpeakerList();
            dialog->show();
            dialog->speakerBox()->setCurrentIndex(2);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            QCOMPARE(stored("speaker"), QString("Spk C"));
            QCOMPARE(g_engine->playback.selected, QList<int>{2});
            delete dialog.data();
            session.reset();
            QVERIFY(!pm->rtcSession());
        }
    }

    void speakerChoiceMovesTheTestSound()
    {
        MediaDeviceSetDialog dialog;
        dialog.initSpeakerList();
        player::AudioPlayer().setVolumeSize("Spk B", 62);
        dialog.speakerBox()->setCurrentIndex(1);
        QCOMPARE(m_devices->lastSound->speaker(), QString("Spk B"));
        QCOMPARE(dialog.volumeSlider()->value(), 62);
        QCOMPARE(m_devices->openSounds(), 1);
        dialog.volumeSlider()->setValue(20);
        QCOMPARE(m_devices->lastSound->volume(), 20);
        QVERIFY(!zortest::LogCapture::lines().filter("broadv speaker:").isEmpty());
    }

    void levelLightsBarsOnlyWhileShown_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<uint>("max");
        QTest::addColumn<int>("lit");
        QTest::newRow("half") << 50u << 100u << 22;
        QTest::newRow("full") << 100u << 100u << 45;
        QTest::newRow("above max") << 101u << 100u << 0;
        QTest::newRow("max 0") << 0u << 0u << 0;
    }
    void levelLightsBarsOnlyWhileShown()
    {
        QFETCH(uint, value);
        QFETCH(uint, max);
        QFETCH(int, lit);
        MediaDeviceSetDialog dialog;
        dialog.onSetAudioProgress(100, 100);
        QCOMPARE(dialog.litBars(), 0);  // hidden: nothing
        dialog.show();
        dialog.onSetAudioProgress(value, max);
        QCOMPARE(dialog.litBars(), lit);
        // And from the microphone through the publish manager.
        m_devices->lastMicrophone->push(QByteArray(640, '\0'));
        QCOMPARE(dialog.litBars(), 0);
    }

    void framesAreDrawnOnlyWhileShown()
    {
        MediaDeviceSetDialog dialog;
        dialog.onShowCameraData(rgbFrame(160, 120, Qt::red), 0);
        QVERIFY(!dialog.preview()->pixmap() || dialog.preview()->pixmap()->isNull());
        dialog.show();
        dialog.onShowCameraData(rgbFrame(160, 120, Qt::red), 0);
        QVERIFY(dialog.preview()->pixmap());
        const QImage shown = dialog.preview()->pixmap()->toImage();
        QCOMPARE(shown.size(), QSize(93, 70));
        QCOMPARE(shown.pixelColor(40, 30), QColor(Qt::red));
    }

    void storedCameraThatIsGoneFallsBackToTheFirst()
    {
        store("Camera", "Gone cam");
        MediaDeviceSetDialog dialog;
        QCOMPARE(stored("Camera"), QString("Cam A"));
        QCOMPARE(g_engine->video.selected.last(), 0);
        store("Camera", "Cam B");
        dialog.initCameraList();
        QCOMPARE(dialog.cameraBox()->currentIndex(), 1);
        QCOMPARE(g_engine->video.selected.last(), 1);
    }

    void speakerWithoutNameKeepsTheDialogOpen()
    {
        m_devices->setSpeakers({"", "Spk B"});
        MediaDeviceSetDialog dialog;
        QSignalSpy changed(&dialog, &MediaDeviceSetDialog::ioDevicesChanged);
        dialog.initSpeakerList();
        QVERIFY(!m_devices->lastSound);  // never played
        dialog.show();
        dialog.onOkClicked();
        QVERIFY(dialog.isVisible());
        QCOMPARE(changed.size(), 0);
        QVERIFY(stored("speaker").isEmpty());
    }

    void noSpeakerAcceptsWithoutStoring()
    {
        m_devices->setSpeakers({});
        setEngineCameras({});
        MediaDeviceSetDialog dialog;
        QSignalSpy changed(&dialog, &MediaDeviceSetDialog::ioDevicesChanged);
        dialog.initSpeakerList();
        QCOMPARE(dialog.cameraBox()->count(), 0);
        QVERIFY(!dialog.speakerListReady());
        dialog.show();
        dialog.onOkClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(changed.size(), 0);
        QVERIFY(!QFile::exists(registryFile()) || stored("speaker").isEmpty());
        QVERIFY(stored("Camera").isEmpty());
    }

    void closeStopsTheSound()
    {
        MediaDeviceSetDialog dialog;
        dialog.initSpeakerList();
        dialog.show();
        QCOMPARE(m_devices->openSounds(), 1);
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_devices->openSounds(), 0);
        QVERIFY(stored("speaker").isEmpty());
    }

    void microphoneComingBackRestartsAfterTheSignal()
    {
        MediaDeviceSetDialog dialog;
        const int opened = m_devices->opened.filter("mic:").size();
        PublishManage *publish = PublishManage::instance();
        QPointer<capture::MicCapture> before = publish->getMicCapture();
        // Reported from inside the capture's own device poll.
        m_devices->setMicrophones({"Mic B"});
        before->checkDevices();
        QCOMPARE(m_devices->opened.filter("mic:").size(), opened);
        QTRY_VERIFY(m_devices->opened.filter("mic:").size() > opened);
        QCOMPARE(m_devices->opened.last(), QString("mic:Mic B"));
        QTRY_VERIFY(!before);
        QCOMPARE(dialog.micBox()->count(), 1);
        QVERIFY(publish->getMicCapture()->isRunning());
    }

    void execCenteredAcceptsByRunSetting()
    {
        QSettings(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat)
            .setValue("devices/autoAccept", "true");
        MediaDeviceSetDialog dialog;
        QSignalSpy changed(&dialog, &MediaDeviceSetDialog::ioDevicesChanged);
        QCOMPARE(dialog.execCentered(), int(QDialog::Accepted));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stored("speaker"), QString("Spk A"));
        QVERIFY(!zortest::LogCapture::lines().filter("autoAccept").isEmpty());
        QSettings(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat).remove("devices/autoAccept");
    }

    void serverAutoChangeWithoutButtonStillReports()
    {
        ServersSelectDialog dialog;
        publish::RtmpServerPair a, b;
        a.s3 = "host-a"; a.s5 = "live"; a.s6 = "China"; a.s7 = "Line 1";
        b.s3 = "host-b"; b.s5 = "live"; b.s6 = "China"; b.s7 = "Line 2";
        dialog.addServer(a);
        dialog.addServer(b);
        QCOMPARE(dialog.radioButtons().at(1)->text(), QString("China Line 2"));
        publish::RtmpServerPair none;
        none.s6 = "Mars";
        none.s7 = "Line 9";
        dialog.serverChangedAuto(none);
        QVERIFY(dialog.isInitialised());
        QVERIFY(zortest::LogCapture::lines().contains("Rtmp server auto changed."));
        QVERIFY(ControllableToast::existingInstance());
        bool toastShown = false;
        for (QLabel *l : ControllableToast::existingInstance()->findChildren<QLabel *>())
            toastShown |= l->text().contains("Mars Line 9");
        QVERIFY(toastShown);
        // A matching automatic change checks the button without counting as a choice.
        dialog.serverChangedAuto(b);
        QVERIFY(dialog.radioButtons().at(1)->isChecked());
        QVERIFY(zortest::LogCapture::lines().contains("Server radio button not init"));
        QVERIFY(dialog.currentServer().s7.isEmpty());
        // A manual choice counts now.
        dialog.radioButtons().at(0)->setChecked(true);
        QCOMPARE(dialog.currentServer(), a);
        QCOMPARE(PublishManage::instance()->getRtmpPublisher()->currentServer(), a);
        QVERIFY(zortest::LogCapture::lines().contains("Server radio button unchecked"));
    }

    // The publisher never has lines here: the retries stop after their bound,
    // and a new request starts a new count.
    void uploadLineRetriesEnd()
    {
        MediaDeviceSetDialog dialog;
        dialog.uploadLineRetryTimer()->setInterval(1);
        dialog.onRetryGetUploadline();
        QCOMPARE(dialog.uploadLineAttempts(), 1);
        QVERIFY(dialog.uploadLineRetryTimer()->isActive());
        QTRY_COMPARE(dialog.uploadLineAttempts(), int(MediaDeviceSetDialog::kUploadLineAttempts));
        QVERIFY2(!dialog.uploadLineRetryTimer()->isActive(), "still retrying after the last attempt");
        QVERIFY(zortest::LogCapture::lines().join(QLatin1Char('\n')).contains("no upload lines after 10 attempts"));
        dialog.onRetryGetUploadline();
        QCOMPARE(dialog.uploadLineAttempts(), 1);
        QVERIFY(dialog.uploadLineRetryTimer()->isActive());
    }

    void confirmWithoutServerOnlyHides()
    {
        ServersSelectDialog dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>("pushButtonConfirm"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(zortest::LogCapture::lines().contains("Current serverpair is empty"));
    }

    void settingsMenuSendsItsLogs()
    {
        QSettings(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat)
            .setValue("devices/autoAccept", "true");
        SettingList menu;
        QSignalSpy logs(&menu, &SettingList::sendLog);
        int tablet = 0;
        MediaHooks::instance().handWriteDialogExec = [&tablet] { ++tablet; return true; };
        menu.show();
        QTest::mouseClick(menu.handwriteButton(), Qt::LeftButton);
        QVERIFY(!menu.isVisible());
        QCOMPARE(tablet, 1);
        menu.show();
        QTest::mouseClick(menu.mediaSettingButton(), Qt::LeftButton);
        QVERIFY(!menu.isVisible());
        QCOMPARE(logs.size(), 2);
        QCOMPARE(logs.at(0).first().toString(), QString("handwriteingTablet"));
        QCOMPARE(logs.at(1).first().toString(), QString("avSetting"));
        menu.show();
        QTest::mouseClick(menu.changeServerButton(), Qt::LeftButton);
        QCOMPARE(logs.size(), 2);
        MediaHooks::reset();
        QSettings(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat).remove("devices/autoAccept");
    }
};

QTEST_MAIN(TstMediaDialog)
#include "tst_mediadialog.moc"
