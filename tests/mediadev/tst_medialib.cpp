// The media library's stand-ins: camera mirroring, microphone levels and
// device polls, the speaker player, the synthetic set, the publisher, the
// capability record and the per-user key store.
#include "LogCapture.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <DeviceBackend.h>
#include <MicCapture.h>
#include <RtmpPublisher.h>
#include <ScriptedDevices.h>
#include <SyntheticDevices.h>
#include <UserRegistry.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstddef>

using namespace zor;

namespace {

QByteArray samples(const QList<int> &values)
{
    QByteArray out(values.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<qint16>(qint16(values.at(i)), reinterpret_cast<uchar *>(out.data()) + 2 * i);
    return out;
}

QImage quadrants()
{
    // Four colours, one per corner, so every mirror is told apart.
    QImage image(4, 2, QImage::Format_RGB888);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(3, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(3, 1, Qt::white);
    for (int x = 1; x < 3; ++x) {
        image.setPixelColor(x, 0, Qt::black);
        image.setPixelColor(x, 1, Qt::black);
    }
    return image;
}

}  // namespace

class TstMediaLib : public QObject {
    Q_OBJECT
    std::shared_ptr<media::ScriptedDevices> m_devices;
    std::unique_ptr<zortest::LogCapture> m_log;

private slots:
    void initTestCase() { m_log = std::make_unique<zortest::LogCapture>(); }
    void init()
    {
        m_devices = std::make_shared<media::ScriptedDevices>();
        m_devices->setCameras({"Cam A", "Cam B"});
        m_devices->setMicrophones({"Mic A"});
        m_devices->setSpeakers({"Spk A", "Spk B"});
        media::setDeviceBackend(m_devices);
        zortest::LogCapture::clear();
    }
    void cleanup() { media::setDeviceBackend(nullptr); }

    void capabilityRecordHasItsLayout()
    {
        QCOMPARE(sizeof(capture::CameraCapability), size_t(144));
        QCOMPARE(offsetof(capture::CameraCapability, width), size_t(0));
        QCOMPARE(offsetof(capture::CameraCapability, height), size_t(4));
        QCOMPARE(offsetof(capture::CameraCapability, frameRate), size_t(8));
        QCOMPARE(offsetof(capture::CameraCapability, captureType), size_t(136));
    }

    void cameraMirrorsAsAsked_data()
    {
        QTest::addColumn<bool>("ver");
        QTest::addColumn<bool>("hor");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("bottomRight");
        QTest::newRow("none") << false << false << QColor(Qt::red) << QColor(Qt::white);
        QTest::newRow("vertical") << true << false << QColor(Qt::blue) << QColor(Qt::green);
        QTest::newRow("horizontal") << false << true << QColor(Qt::green) << QColor(Qt::blue);
        QTest::newRow("both") << true << true << QColor(Qt::white) << QColor(Qt::red);
    }
    void cameraMirrorsAsAsked()
    {
        QFETCH(bool, ver);
        QFETCH(bool, hor);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, bottomRight);
        capture::CameraCapture camera(nullptr, capture::CAMERA_VI);
        QSignalSpy frames(&camera, &capture::CameraCapture::imageAvailable);
        capture::DesireCameraInfo want;
        want.index = 1;
        want.name = "Cam B";
        want.capability.width = 4;
        QVERIFY(camera.start(want));
        QCOMPARE(m_devices->opened.last(), QString("camera:Cam B"));
        QCOMPARE(m_devices->lastCapability.width, 4);
        camera.verRotate(ver);
        camera.horRotate(hor);
        m_devices->lastCamera->push(quadrants());
        QCOMPARE(frames.size(), 1);
        const QImage out = frames.first().first().value<QImage>();
        QCOMPARE(out.pixelColor(0, 0), topLeft);
        QCOMPARE(out.pixelColor(3, 1), bottomRight);
        camera.stop();
        QVERIFY(!m_devices->lastCamera);
    }

    void cameraThatDoesNotExistIsNotStarted()
    {
        capture::CameraCapture camera;
        capture::DesireCameraInfo want;
        want.index = 7;
        QVERIFY(!camera.start(want));
        QVERIFY(!camera.isRunning());
        QVERIFY(m_devices->opened.isEmpty());
    }

    void micLevelNeverAboveItsMaximum_data()
    {
        QTest::addColumn<QList<int>>("pcm");
        QTest::addColumn<uint>("level");
        QTest::newRow("silence") << QList<int>{0, 0, 0} << 0u;
        QTest::newRow("positive peak") << QList<int>{5, 1200, -30} << 1200u;
        QTest::newRow("negative peak") << QList<int>{5, -20000, 30} << 20000u;
        QTest::newRow("full scale") << QList<int>{32767, 0} << 32767u;
        QTest::newRow("most negative") << QList<int>{-32768, 3} << 32767u;
    }
    void micLevelNeverAboveItsMaximum()
    {
        QFETCH(QList<int>, pcm);
        QFETCH(uint, level);
        capture::MicCapture mic;
        QSignalSpy levels(&mic, &capture::MicCapture::audioVolumeChanged);
        QSignalSpy frames(&mic, &capture::MicCapture::audioFrameAvailable);
        QVERIFY(mic.start({"Mic A", 0}));
        m_devices->lastMicrophone->push(samples(pcm));
        QCOMPARE(levels.size(), 1);
        QCOMPARE(levels.first().at(0).toUInt(), level);
        QCOMPARE(levels.first().at(1).toUInt(), 32767u);
        QVERIFY(levels.first().at(0).toUInt() <= levels.first().at(1).toUInt());
        QCOMPARE(frames.first().first().toByteArray(), samples(pcm));
    }

    void micDeviceChangeGivesOneSignal()
    {
        capture::MicCapture mic;
        QSignalSpy changes(&mic, &capture::MicCapture::deviceNumChanged);
        mic.checkDevices();
        QCOMPARE(changes.size(), 0);
        m_devices->setMicrophones({"Mic A", "Mic B"});
        mic.checkDevices();
        mic.checkDevices();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0), (QList<QVariant>{2, 1}));
        m_devices->setMicrophones({});
        mic.checkDevices();
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1), (QList<QVariant>{0, 2}));
    }

    void micWithoutNameIsNotStarted()
    {
        capture::MicCapture mic;
        QVERIFY(!mic.start({QString(), -1}));
        QVERIFY(!mic.start({"Gone", 3}));
        QVERIFY(!mic.isRunning());
    }

    void playerLoopsTheSoundOnTheNamedSpeaker()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.pcm");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(samples({1, 2, 3}) + "x");  // an odd byte is dropped
        f.close();

        player::AudioPlayer audio;
        QVERIFY(audio.initCoreAudioHandle());
        QCOMPARE(audio.getSpeakerDevices().size(), 2);
        audio.setVolumeSize("Spk B", 35);
        QVERIFY(audio.start("Spk B", path));
        QVERIFY(m_devices->lastSound);
        QCOMPARE(m_devices->lastSound->speaker(), QString("Spk B"));
        QCOMPARE(m_devices->lastSound->pcm(), samples({1, 2, 3}));
        QCOMPARE(m_devices->lastSound->volume(), 35);
        // The volume moves the playing stream and is kept for later players.
        audio.setVolumeSize("Spk B", 60);
        QCOMPARE(m_devices->lastSound->volume(), 60);
        player::AudioPlayer later;
        QCOMPARE(later.getVolumeSize("Spk B"), 60);
        QCOMPARE(later.getVolumeSize("Spk A"), player::AudioPlayer::kDefaultVolume);
        audio.setVolumeSize("Spk A", 250);
        QCOMPARE(audio.getVolumeSize("Spk A"), 100);
        audio.stop();
        QCOMPARE(m_devices->openSounds(), 0);
    }

    void unknownSpeakerPlaysNothing_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("sound");
        QTest::newRow("unknown speaker") << "Nobody" << "ok";
        QTest::newRow("empty name") << "" << "ok";
        QTest::newRow("missing sound") << "Spk A" << "missing";
        QTest::newRow("empty sound") << "Spk A" << "empty";
    }
    void unknownSpeakerPlaysNothing()
    {
        QFETCH(QString, speaker);
        QFETCH(QString, sound);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.pcm");
        if (sound != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (sound == "ok")
                f.write(samples({5, 6}));
        }
        player::AudioPlayer audio;
        audio.initCoreAudioHandle();
        QVERIFY(!audio.start(speaker, path));
        QVERIFY(!audio.isPlaying());
        QCOMPARE(m_devices->openSounds(), 0);
        QCOMPARE(audio.getVolumeSize("Nobody"), 0);
        QVERIFY2(!zortest::LogCapture::lines().filter("[media]").isEmpty(), "refusal not logged");
    }

    void syntheticSetHasOneMovingDeviceOfEachKind()
    {
        auto synthetic = std::make_shared<media::SyntheticDevices>();
        media::setDeviceBackend(synthetic);
        QCOMPARE(synthetic->cameras().size(), 1);
        QCOMPARE(synthetic->microphones().size(), 1);
        QCOMPARE(synthetic->speakers().size(), 1);
        QVERIFY(synthetic->pattern(320, 240, 0) != synthetic->pattern(320, 240, 10));
        // The level follows a slow sine: quiet and loud seconds differ.
        const uint quiet = capture::MicCapture::peakLevel(media::SyntheticDevices::micFrame(3 * media::kPcmRate));
        const uint loud = capture::MicCapture::peakLevel(media::SyntheticDevices::micFrame(1 * media::kPcmRate));
        QVERIFY2(loud > quiet * 4, qPrintable(QString("%1 vs %2").arg(loud).arg(quiet)));

        capture::CameraCapture camera;
        QSignalSpy frames(&camera, &capture::CameraCapture::imageAvailable);
        capture::DesireCameraInfo want;
        want.index = 0;
        want.capability = synthetic->cameras().first().capabilities.first();
        QVERIFY(camera.start(want));
        QVERIFY(frames.wait(2000));
        QCOMPARE(frames.first().first().value<QImage>().size(), QSize(320, 240));

        capture::MicCapture mic;
        QSignalSpy levels(&mic, &capture::MicCapture::audioVolumeChanged);
        QVERIFY(mic.start(mic.getAudioDevice().first()));
        QVERIFY(levels.wait(2000));

        player::AudioPlayer audio;
        QTemporaryDir dir;
        QFile f(dir.filePath("t.pcm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(samples({1}));
        f.close();
        QVERIFY(audio.start(audio.getDefaultDevice(), f.fileName()));
    }

    void publisherNeverHasUploadLines()
    {
        publish::RtmpPublisher publisher;
        QSignalSpy stats(&publisher, &publish::RtmpPublisher::netstatChanged);
        QCOMPARE(publisher.getUploadLines(), -1);
        publish::RtmpServerPair pair;
        pair.s6 = "China";
        pair.s7 = "Line 1";
        publisher.setRtmpServe(pair);
        QCOMPARE(publisher.currentServer(), pair);
        publisher.appendMetadata({{"k", 1}});
        QCOMPARE(publisher.metadata().size(), 1);
        QCOMPARE(publisher.getUploadLines(), -1);
        QCOMPARE(stats.size(), 0);
    }

    void registryKeysMapToFilesInTheDataFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("classroom") << "HKEY_CURRENT_USER\\Software\\zorkx-stu" << "zorkx-stu.ini";
        QTest::newRow("student") << "HKEY_CURRENT_USER\\Software\\Zor1v1-stu" << "Zor1v1-stu.ini";
        QTest::newRow("other hive") << "HKEY_LOCAL_MACHINE\\Software\\zorkx-stu" << "";
        QTest::newRow("deeper key") << "HKEY_CURRENT_USER\\Software\\a\\b" << "";
        QTest::newRow("climbs out") << "HKEY_CURRENT_USER\\Software\\.." << "";
        QTest::newRow("slash") << "HKEY_CURRENT_USER\\Software\\a/../../x" << "";
        QTest::newRow("empty") << "" << "";
    }
    void registryKeysMapToFilesInTheDataFolder()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        const QString got = win::userRegistryFile(key);
        if (file.isEmpty()) {
            QVERIFY2(got.isEmpty(), qPrintable(got));
            QVERIFY(!win::openUserRegistry(key));
        } else {
            QCOMPARE(got, QDir::homePath() + "/zor_kx_student/registry/" + file);
            auto reg = win::openUserRegistry(key);
            QVERIFY(reg);
            reg->setValue("speaker", "Spk A");
            reg->sync();
            QCOMPARE(QSettings(got, QSettings::IniFormat).value("speaker").toString(), QString("Spk A"));
        }
    }
};

QTEST_MAIN(TstMediaLib)
#include "tst_medialib.moc"
