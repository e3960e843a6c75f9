// The device settings dialog on a display with the synthetic device set
// chosen by setting, the engine being the real simulated one: one device of
// each kind, the preview and the level move. Leaves its screenshot in
// <build>/screenshots.
#include "DeviceComboBox.h"
#include "MediaDeviceSetDialog.h"
#include "PublishManage.h"
#include "ZorRtcEngine.h"

#include <DeviceBackend.h>
#include <SyntheticDevices.h>
#include "SyntheticDeviceSetting.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

class TstMediaSynthetic : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(selectSyntheticDevicesBySetting());
        MediaInfo info;
        info.token = "synthetic-run";
        info.width = 320;
        info.height = 240;
        info.fps = 15;
        QVERIFY(ZorRtcEngine::instance()->init(info));
        ZorRtcEngine::instance()->enableLocalVideo(true);
    }

    void dialogShowsTheSyntheticDevicesMoving()
    {
        MediaDeviceSetDialog dialog;
        dialog.initSpeakerList();
        dialog.show();
        QCOMPARE(dialog.cameraBox()->count(), 1);
        QCOMPARE(dialog.micBox()->count(), 1);
        QCOMPARE(dialog.speakerBox()->count(), 1);
        QCOMPARE(dialog.cameraBox()->faceButton()->text(), QString(zor::media::SyntheticDevices::cameraName()));
        QCOMPARE(dialog.speakerBox()->faceButton()->text(), QString(zor::media::SyntheticDevices::speakerName()));
        int frames = 0;
        connect(ZorRtcEngine::instance(), &ZorRtcEngine::sigLocalVideo, this, [&frames] { ++frames; });
        // The preview moves.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.preview()->pixmap() && !dialog.preview()->pixmap()->isNull(), 5000);
        const QImage first = dialog.preview()->pixmap()->toImage();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.preview()->pixmap()->toImage() != first, 5000);
        // Two preview changes can come from two frames: wait for a third.
        QTRY_VERIFY_WITH_TIMEOUT(frames > 2, 5000);
        // The level moves (a slow sine over a few seconds).
        QSet<int> levels;
        for (int i = 0; i < 40 && levels.size() < 3; ++i) {
            QTest::qWait(100);
            levels.insert(dialog.litBars());
        }
        QVERIFY2(levels.size() >= 2, "the level did not move");
        QTRY_VERIFY_WITH_TIMEOUT(dialog.litBars() > 5, 5000);
        const QString dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(dialog.grab().save(dir + "/media-device-dialog.png"));
        dialog.onOkClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TstMediaSynthetic)
#include "tst_mediasynthetic.moc"
