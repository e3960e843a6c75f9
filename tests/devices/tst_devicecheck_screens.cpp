// The device check with the synthetic devices and the hardware notice, on a
// display: screenshots into <build>/screenshots.
#include "DeviceComboBox.h"
#include "DeviceDetect.h"
#include "HardwareResultView.h"
#include "VolumeLabel.h"

#include <DeviceBackend.h>

#include <QLabel>
#include <QSettings>
#include <QtTest>

class TstDeviceCheckScreens : public QObject {
    Q_OBJECT
    QString dir() const
    {
        const QString d = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QDir().mkpath(d);
        return d;
    }
private slots:
    void deviceCheckWithSyntheticDevices()
    {
        QSettings(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat).setValue("devices/synthetic", "true");
        zor::media::setDeviceBackend(nullptr);
        DeviceDetect dialog;
        dialog.initSpeaker();
        dialog.show();
        QCOMPARE(dialog.cameraBox()->count(), 1);
        QCOMPARE(dialog.micBox()->count(), 1);
        QCOMPARE(dialog.speakerBox()->count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.preview()->pixmap() && !dialog.preview()->pixmap()->isNull(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.levelBar()->litBars() > 5, 5000);
        QTest::qWait(200);
        QVERIFY(dialog.grab().save(dir() + "/device-check.png"));
    }

    void hardwareNotice()
    {
        HardwareResultView view;
        QVERIFY(view.prepareNotice(0, QSize(1600, 900)));
        view.show();
        QTest::qWait(200);
        QVERIFY(view.grab().save(dir() + "/hardware-notice.png"));
    }
};

QTEST_MAIN(TstDeviceCheckScreens)
#include "tst_devicecheck_screens.moc"
