// The device selection dialog through its default entries, the publish
// manager's real captures, player and publisher, with the synthetic device
// set chosen by setting: one device of each kind is listed and opened, the
// preview and the level move. Leaves its screenshot in <build>/screenshots.
#include "DeviceSelectDialog.h"
#include "PublishManage.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <DeviceBackend.h>
#include <MicCapture.h>
#include <RtmpPublisher.h>
#include <SyntheticDevices.h>
#include "SyntheticDeviceSetting.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QSlider>
#include <QtTest>

class TstDevSelReal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(selectSyntheticDevicesBySetting());
        DeviceSelectHooks::reset();
    }

    void dialogListsAndOpensTheSyntheticDevices()
    {
        PublishManage *pm = PublishManage::instance();
        DeviceSelectDialog d;
        d.setSuppressSelectedSignal(true);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.on_pushButtonRefresh_clicked();

        QCOMPARE(d.cameraBox()->count(), 1);
        QCOMPARE(d.cameraBox()->currentText(), QString(zor::media::SyntheticDevices::cameraName()));
        const devsel::CameraInfo cam = d.cameraBox()->currentData().value<devsel::CameraInfo>();
        QVERIFY(!cam.capabilities.isEmpty());
        QVERIFY(cam.capabilities.first().width > 0);
        QCOMPARE(d.micBox()->count(), 1);
        QCOMPARE(d.micBox()->currentText(), QString(zor::media::SyntheticDevices::microphoneName()));
        QCOMPARE(d.speakerList()->count(), 1);
        QCOMPARE(d.speakerList()->item(0)->text(), QString(zor::media::SyntheticDevices::speakerName()));

        // Opened for real: the camera, the microphone and the test sound.
        QVERIFY(pm->getCameraCapture()->isRunning());
        QCOMPARE(pm->getMicCapture()->currentDevice(), QString(zor::media::SyntheticDevices::microphoneName()));
        QVERIFY(pm->getMicCapture()->isRunning());
        zor::player::AudioPlayer *player = pm->currentAudioPlayer();
        QVERIFY(player);
        QVERIFY(player->isPlaying());
        QCOMPARE(player->playingSpeaker(), QString(zor::media::SyntheticDevices::speakerName()));
        QCOMPARE(player->getVolumeSize(zor::media::SyntheticDevices::speakerName()), 35);
        d.volumeSlider()->setValue(60);
        QCOMPARE(player->getVolumeSize(zor::media::SyntheticDevices::speakerName()), 60);

        // The preview and the level move.
        QTRY_VERIFY_WITH_TIMEOUT(d.previewLabel()->pixmap() && !d.previewLabel()->pixmap()->isNull(), 5000);
        const QImage first = d.previewLabel()->pixmap()->toImage();
        QTRY_VERIFY_WITH_TIMEOUT(d.previewLabel()->pixmap()->toImage() != first, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(d.levelBar()->value() > 0, 5000);

        // The publisher has no upload lines here: the dialog keeps asking, bounded.
        QVERIFY(pm->getRtmpPublisher()->getUploadLines() < 0);
        d.retryGetUploadline();
        QCOMPARE(d.uploadLineTries(), 1);

        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(d.grab().save(dir + "/classupdate-device-dialog-synthetic.png"));

        // Choosing the camera again reopens it (the old capture is released).
        d.on_comboBox_camera_currentIndexChanged(0);
        QVERIFY(pm->getCameraCapture()->isRunning());

        d.on_pushButton_confirm_clicked();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!pm->currentAudioPlayer());
    }
};

QTEST_MAIN(TstDevSelReal)
#include "tst_devselreal.moc"
