// The publish manager's mix sources and frame thinning: the speaker buffer's
// bound, the sample mix, mute, the camera frame step, the video mix timer and
// the microphone status from device changes.
#include "AudioMixSource.h"
#include "HeadVideoWidget.h"
#include "MediaHooks.h"
#include "PublishManage.h"
#include "VideoMixSource.h"

#include <MicCapture.h>
#include <RtmpPublisher.h>
#include <ScriptedDevices.h>

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace zor;

namespace {

QByteArray constant(int bytes, qint16 value)
{
    QByteArray out(bytes, Qt::Uninitialized);
    for (int i = 0; i + 1 < bytes; i += 2)
        qToLittleEndian<qint16>(value, reinterpret_cast<uchar *>(out.data()) + i);
    return out;
}

qint16 sampleAt(const QByteArray &pcm, int index)
{
    return qFromLittleEndian<qint16>(reinterpret_cast<const uchar *>(pcm.constData()) + 2 * index);
}

}  // namespace

class TstMediaMix : public QObject {
    Q_OBJECT
    std::shared_ptr<media::ScriptedDevices> m_devices;

private slots:
    void initTestCase()
    {
        m_devices = std::make_shared<media::ScriptedDevices>();
        media::setDeviceBackend(m_devices);
    }

    // First, while no camera frame has been counted in this process.
    void frameStepShowsEveryNthFrame()
    {
        PublishManage *publish = PublishManage::instance();
        publish->setFrameRate(45);
        QCOMPARE(publish->frameStep(), 3);
        QSignalSpy shown(publish, &PublishManage::imageAvailableShow);
        for (int i = 0; i < 9; ++i) {
            QImage frame(1, 1, QImage::Format_RGB888);
            frame.fill(QColor(i, 0, 0));
            publish->onImageAvailableShow(frame);
        }
        QCOMPARE(shown.size(), 3);
        QList<int> seen;
        for (const auto &args : shown)
            seen << args.first().value<QImage>().pixelColor(0, 0).red();
        QCOMPARE(seen, (QList<int>{0, 3, 6}));
        publish->setFrameRate(15);
    }

    void frameRateGivesStep_data()
    {
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("step");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("29") << 29 << 1;
        QTest::newRow("30") << 30 << 2;
        QTest::newRow("44") << 44 << 2;
        QTest::newRow("60") << 60 << 4;
    }
    void frameRateGivesStep()
    {
        QFETCH(int, fps);
        QFETCH(int, step);
        PublishManage::instance()->setFrameRate(fps);
        QCOMPARE(PublishManage::instance()->frameStep(), step);
    }

    void speakerBufferIsBounded_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("kept");
        QTest::newRow("at the bound") << 24576 << 24576;
        QTest::newRow("two over") << 24578 << 12290;
        QTest::newRow("large") << 40000 << 15424;
        QTest::newRow("empty") << 0 << 0;
    }
    void speakerBufferIsBounded()
    {
        QFETCH(int, before);
        QFETCH(int, kept);
        AudioMixSource mix;
        if (before)
            mix.speakerAudioFrameAvailable(constant(before, 1));
        mix.speakerAudioFrameAvailable(constant(100, 2));
        QCOMPARE(mix.bufferedBytes(), kept + 100);
    }

    void samplesMix_data()
    {
        QTest::addColumn<int>("mic");
        QTest::addColumn<int>("speaker");
        QTest::addColumn<int>("out");
        QTest::newRow("speaker -1 adds 0") << 1000 << -1 << 1000;
        QTest::newRow("speaker max adds 25599") << 0 << 32767 << 25599;
        QTest::newRow("clamped high") << 30000 << 32767 << 32767;
        QTest::newRow("clamped low") << -30000 << -32768 << -32768;
        QTest::newRow("speaker -128") << 0 << -128 << -100;
        QTest::newRow("speaker 127") << 0 << 127 << 99;
    }
    void samplesMix()
    {
        QFETCH(int, mic);
        QFETCH(int, speaker);
        QFETCH(int, out);
        QCOMPARE(int(AudioMixSource::mixSample(qint16(mic), qint16(speaker))), out);
        // And through the frame path, every sample of a 640-byte frame.
        AudioMixSource mix;
        QSignalSpy frames(&mix, &AudioMixSource::audioFrameAvailable);
        mix.speakerAudioFrameAvailable(constant(640, qint16(speaker)));
        mix.micAudioFrameAvailable(constant(640, qint16(mic)));
        QCOMPARE(frames.size(), 1);
        const QByteArray mixed = frames.first().first().toByteArray();
        QCOMPARE(mixed.size(), 640);
        QCOMPARE(int(sampleAt(mixed, 0)), out);
        QCOMPARE(int(sampleAt(mixed, 319)), out);
        QCOMPARE(mix.bufferedBytes(), 0);
    }

    void shortSpeakerBufferLeavesFrameUnmixed()
    {
        AudioMixSource mix;
        QSignalSpy frames(&mix, &AudioMixSource::audioFrameAvailable);
        mix.speakerAudioFrameAvailable(constant(600, 5000));
        const QByteArray mic = constant(640, 123);
        mix.micAudioFrameAvailable(mic);
        QCOMPARE(frames.first().first().toByteArray(), mic);
        QCOMPARE(mix.bufferedBytes(), 600);
    }

    void mutedFrameCarriesOnlyTheSpeaker()
    {
        AudioMixSource mix;
        QSignalSpy frames(&mix, &AudioMixSource::audioFrameAvailable);
        QSignalSpy levels(&mix, &AudioMixSource::audioVolumeChangedInMix);
        mix.setMute(true);
        mix.speakerAudioFrameAvailable(constant(640, 1280));
        mix.micAudioFrameAvailable(constant(640, 9000));
        QCOMPARE(int(sampleAt(frames.first().first().toByteArray(), 10)), 1000);
        mix.audioVolumeChanged(20000, 32767);
        QCOMPARE(levels.first(), (QList<QVariant>{0u, 32767u}));
        mix.setMute(false);
        mix.audioVolumeChanged(20000, 32767);
        QCOMPARE(levels.last(), (QList<QVariant>{20000u, 32767u}));
    }

    void noiseReductionLeavesFrameAsItIs()
    {
        AudioMixSource mix;
        QSignalSpy frames(&mix, &AudioMixSource::audioFrameAvailable);
        mix.setNoiseReduce(true);
        const QByteArray mic = constant(640, 777);
        mix.micAudioFrameAvailable(mic);
        QCOMPARE(frames.first().first().toByteArray(), mic);
    }

    void micStatusFollowsDeviceChanges()
    {
        PublishManage *publish = PublishManage::instance();
        QSignalSpy status(publish, &PublishManage::micStatusError);
        m_devices->setMicrophones({"Mic A"});
        AudioMixSource *mix = publish->getAudioMixSource();
        // The first change that finds a microphone reports it usable.
        mix->onDeviceNumChanged(1, 1);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.last().first().toBool(), false);
        mix->onDeviceNumChanged(1, 1);
        QCOMPARE(status.size(), 1);
        // Every change with none reports the error.
        m_devices->setMicrophones({});
        mix->onDeviceNumChanged(0, 2);
        mix->onDeviceNumChanged(0, 2);
        QCOMPARE(status.size(), 3);
        QCOMPARE(status.last().first().toBool(), true);
        QVERIFY(MediaHooks::instance().micHasNoDevice());
        m_devices->setMicrophones({"Mic B"});
        mix->onDeviceNumChanged(1, 1);
        QCOMPARE(status.size(), 4);
        QCOMPARE(status.last().first().toBool(), false);
        QVERIFY(!MediaHooks::instance().micHasNoDevice());
    }

    void micCaptureFeedsTheMixAndTheLevel()
    {
        PublishManage *publish = PublishManage::instance();
        m_devices->setMicrophones({"Mic A"});
        publish->releaseMicCapture();
        QSignalSpy levels(publish, &PublishManage::audioVolumeChanged);
        capture::MicCapture *mic = publish->getMicCapture();
        QVERIFY(mic->start({"Mic A", 0}));
        m_devices->lastMicrophone->push(constant(640, 16000));
        QCOMPARE(levels.size(), 1);
        QCOMPARE(levels.first(), (QList<QVariant>{16000u, 32767u}));
        // Muting through the head area's path gives level 0.
        publish->setMicMuted(true);
        m_devices->lastMicrophone->push(constant(640, 16000));
        QCOMPARE(levels.last(), (QList<QVariant>{0u, 32767u}));
        publish->setMicMuted(false);
        // A release inside the capture's own signal is safe: deleted later.
        QPointer<capture::MicCapture> guard(mic);
        connect(mic, &capture::MicCapture::audioFrameAvailable, publish, [publish] { publish->releaseMicCapture(); });
        m_devices->lastMicrophone->push(constant(640, 1));
        QVERIFY(guard);
        QTRY_VERIFY(!guard);
    }

    void videoMixGrabsTheHeadWidget()
    {
        PublishManage *publish = PublishManage::instance();
        QSignalSpy content(publish, &PublishManage::contentImageAvailable);
        VideoMixSource *mix = publish->getVideoMixSource();
        mix->grabTimeOut();
        QCOMPARE(content.size(), 0);  // no head video widget yet
        publish->startVideoMix();
        QCOMPARE(mix->frameRate(), 12);
        QCOMPARE(mix->interval(), 71);
        QVERIFY(mix->isActive());
        QWidget host;
        publish->createHeadVideoWidget(&host);
        QVERIFY(content.wait(1000));
        QCOMPARE(content.first().at(0).toInt(), 0);
        QVERIFY(!content.first().at(1).value<QImage>().isNull());
    }

    void rtmpLogKeepsTextsAndNumbers()
    {
        // The publisher never publishes; its log record is built all the same.
        PublishManage *publish = PublishManage::instance();
        QCOMPARE(publish->getRtmpPublisher()->getUploadLines(), -1);
        QVERIFY(publish->getServersSelectDialog());
        QCOMPARE(publish->getRtmpPublisher(), publish->getRtmpPublisher());
    }
};

QTEST_MAIN(TstMediaMix)
#include "tst_mediamix.moc"
