// The student program's device check with scripted devices, the capability
// choice, the level bar, and the hardware report's parsing and verdicts.
#include "CameraCaps.h"
#include "DeviceComboBox.h"
#include "DeviceDetect.h"
#include "HardwareInfo.h"
#include "HardwareResultView.h"
#include "VolumeLabel.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <ScriptedDevices.h>
#include <UserRegistry.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QtTest>

using namespace zor;
using zor::capture::CameraCapability;

Q_DECLARE_METATYPE(QList<CameraCapability>)

namespace {

CameraCapability cap(int w, int h, double fps)
{
    CameraCapability c;
    c.width = w;
    c.height = h;
    c.frameRate = fps;
    return c;
}

QString storedSpeaker()
{
    return QSettings(win::userRegistryFile(DeviceDetect::registryKey()), QSettings::IniFormat).value("speaker").toString();
}

void setSetting(const QString &key, const QVariant &value)
{
    QSettings s(QDir::homePath() + "/zor_kx_student/setting.ini", QSettings::IniFormat);
    if (value.isNull())
        s.remove(key);
    else
        s.setValue(key, value);
}

}  // namespace

class TstDeviceCheck : public QObject {
    Q_OBJECT
    std::shared_ptr<media::ScriptedDevices> m_devices;

private slots:
    void init()
    {
        QFile::remove(win::userRegistryFile(DeviceDetect::registryKey()));
        m_devices = std::make_shared<media::ScriptedDevices>();
        m_devices->setCameras({"Cam A", "Cam B"});
        m_devices->setMicrophones({"Mic A", "Mic B"});
        m_devices->setSpeakers({"Spk A", "Spk B", "Spk C"});
        media::setDeviceBackend(m_devices);
    }

    void capabilityChoice_data()
    {
        QTest::addColumn<QList<CameraCapability>>("caps");
        QTest::addColumn<QString>("openType");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("type");
        QTest::newRow("slow 640 raised to 15")
            << QList<CameraCapability>{cap(160, 120, 30), cap(640, 480, 5), cap(640, 480, 15)} << "" << QSize(640, 480)
            << 15.0 << 0;
        QTest::newRow("320 itself qualifies")
            << QList<CameraCapability>{cap(640, 480, 30), cap(320, 240, 15), cap(176, 144, 30)} << "" << QSize(320, 240)
            << 15.0 << 0;
        QTest::newRow("all narrow: the smallest")
            << QList<CameraCapability>{cap(176, 144, 30), cap(160, 120, 15)} << "" << QSize(160, 120) << 15.0 << 0;
        QTest::newRow("none, QT") << QList<CameraCapability>{} << "QT" << QSize(320, 240) << 30.0 << 1;
        QTest::newRow("none, MF") << QList<CameraCapability>{} << "MF" << QSize(320, 240) << 30.0 << 2;
        QTest::newRow("none, VI") << QList<CameraCapability>{} << "VI" << QSize(320, 240) << 30.0 << 4;
        QTest::newRow("none, empty") << QList<CameraCapability>{} << "" << QSize(320, 240) << 30.0 << 4;
        QTest::newRow("none, other") << QList<CameraCapability>{} << "DS" << QSize(320, 240) << 30.0 << 4;
    }
    void capabilityChoice()
    {
        QFETCH(QList<CameraCapability>, caps);
        QFETCH(QString, openType);
        QFETCH(QSize, size);
        QFETCH(double, fps);
        QFETCH(int, type);
        const CameraCapability got = chooseCameraCapability(caps, cameraTypeFor(openType));
        QCOMPARE(QSize(got.width, got.height), size);
        QCOMPARE(got.frameRate, fps);
        QCOMPARE(got.captureType, type);
        // And through the dialog, with the setting.
        setSetting("CameraOption/openType", openType.isEmpty() ? QVariant() : QVariant(openType));
        m_devices->cameraList[0].capabilities = caps;
        DeviceDetect dialog;
        QCOMPARE(m_devices->lastCapability.width, size.width());
        QCOMPARE(m_devices->lastCapability.frameRate, fps);
        setSetting("CameraOption/openType", QVariant());
    }

    void volumeLabelLightsBars_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("lit");
        QTest::newRow("half") << 50 << 100 << 22;
        QTest::newRow("full") << 100 << 100 << 45;
        QTest::newRow("max 0") << 10 << 0 << 0;
        QTest::newRow("above") << 300 << 100 << 45;
    }
    void volumeLabelLightsBars()
    {
        QFETCH(int, value);
        QFETCH(int, max);
        QFETCH(int, lit);
        VolumeLabel label;
        label.setVolume(value, max);
        QCOMPARE(label.litBars(), lit);
    }

    void listsFillAndTheTestStarts()
    {
        player::AudioPlayer().setVolumeSize("Spk C", 90);
        QSettings(win::userRegistryFile(DeviceDetect::registryKey()), QSettings::IniFormat).setValue("speaker", "Spk B");
        m_devices->setSpeakers({"Spk A", "Spk B", "Spk C", "Spk B"});
        DeviceDetect dialog;
        QCOMPARE(dialog.cameraBox()->count(), 2);
        QCOMPARE(dialog.micBox()->count(), 2);
        QVERIFY(dialog.findChild<QCheckBox *>("checkBox_v")->isChecked());
        QCOMPARE(m_devices->opened, (QStringList{"camera:Cam A", "mic:Mic A"}));
        dialog.initSpeaker();
        QCOMPARE(dialog.speakerBox()->count(), 4);
        QCOMPARE(dialog.chosenSpeaker(), 3);  // the last match wins
        QCOMPARE(m_devices->lastSound->speaker(), QString("Spk B"));
        QCOMPARE(m_devices->lastSound->volume(), 35);
        QCOMPARE(player::AudioPlayer().getVolumeSize("Spk C"), 35);
        QCOMPARE(dialog.volumeSlider()->value(), 35);
        QCOMPARE(m_devices->openSounds(), 1);
        // A camera index change replaces the capture.
        auto *before = dialog.cameraCapture();
        QPointer<QObject> guard(before);
        dialog.cameraBox()->setCurrentIndex(1);
        QVERIFY(!guard);
        QCOMPARE(m_devices->opened.last(), QString("camera:Cam B"));
        // The picture comes mirrored top to bottom, scaled into the preview.
        QImage frame(160, 120, QImage::Format_RGB888);
        frame.fill(Qt::blue);
        for (int x = 0; x < 160; ++x)
            frame.setPixelColor(x, 0, Qt::red);
        m_devices->lastCamera->push(frame);
        const QImage shown = dialog.preview()->pixmap()->toImage();
        QCOMPARE(shown.width(), 93);
        QCOMPARE(shown.pixelColor(40, shown.height() - 1), QColor(Qt::red));
    }

    void speakerPartIgnoresFillingAndMovesOnRefresh()
    {
        DeviceDetect dialog;
        dialog.initSpeaker();
        QCOMPARE(m_devices->opened.filter("speaker:"), QStringList{"speaker:Spk A"});
        dialog.speakerBox()->setCurrentIndex(2);
        QCOMPARE(m_devices->lastSound->speaker(), QString("Spk C"));
        QCOMPARE(dialog.chosenSpeaker(), 2);
        // "重新检测": the lists are read again, the test moves to the first speaker.
        QTest::mouseClick(dialog.refreshButton(), Qt::LeftButton);
        QCOMPARE(m_devices->lastSound->speaker(), QString("Spk A"));
        QCOMPARE(m_devices->openSounds(), 1);
        QCOMPARE(dialog.cameraBox()->count(), 2);
        QVERIFY(storedSpeaker().isEmpty());
    }

    void confirmStoresTheSpeakerAndStopsEverything()
    {
        auto dialog = std::make_unique<DeviceDetect>();
        dialog->initSpeaker();
        dialog->speakerBox()->setCurrentIndex(1);
        dialog->show();
        QPointer<VolumeLabel> level(dialog->levelBar());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QCOMPARE(storedSpeaker(), QString("Spk B"));
        QCOMPARE(m_devices->openSounds(), 0);
        QVERIFY(!m_devices->lastCamera);
        QVERIFY(!m_devices->lastMicrophone);
        QVERIFY(!dialog->isVisible());
        dialog.reset();  // the destructor stops again: nothing used twice
        QTRY_VERIFY(!level);
    }

    void closeStoresNothing()
    {
        DeviceDetect dialog;
        dialog.initSpeaker();
        dialog.show();
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QVERIFY(storedSpeaker().isEmpty());
        QCOMPARE(m_devices->openSounds(), 0);
    }

    void noSpeakerClosesWithoutStoring()
    {
        m_devices->setSpeakers({});
        DeviceDetect dialog;
        dialog.initSpeaker();
        QCOMPARE(dialog.speakerBox()->count(), 0);
        dialog.show();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(storedSpeaker().isEmpty());
    }

    void noCameraOnlyWarns()
    {
        m_devices->setCameras({});
        m_devices->setMicrophones({});
        DeviceDetect dialog;
        dialog.initSpeaker();
        QCOMPARE(dialog.cameraBox()->count(), 0);
        QCOMPARE(dialog.micBox()->count(), 0);
        QCOMPARE(m_devices->opened, QStringList{"speaker:Spk A"});
        QCOMPARE(dialog.levelBar()->litBars(), 0);
    }

    void cpuInfoParsing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("intel") << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) "
                                             "i5-8250U CPU @ 1.60GHz\nmodel name\t: other\n")
                               << "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
        QTest::newRow("amd") << QByteArray("processor : 0\r\nmodel name : AMD Ryzen 5 3600 6-Core Processor\r\n")
                             << "AMD Ryzen 5 3600 6-Core Processor";
        QTest::newRow("missing") << QByteArray("processor : 0\nHardware : BCM2835\n") << "";
        QTest::newRow("long") << QByteArray("model name : " + QByteArray(400, 'x') + "\n") << QString(256, 'x');
    }
    void cpuInfoParsing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QCOMPARE(hardware::cpuNameFromCpuInfo(text), name);
    }

    void procFilesAreReadUpTo1MB()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("cpuinfo"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2 << 20, 'a'));
        f.close();
        QCOMPARE(hardware::readProcFile(f.fileName()).size(), 1 << 20);
        QVERIFY(hardware::readProcFile(dir.filePath("none")).isEmpty());
    }

    void memoryText()
    {
        quint64 total = 0, available = 0;
        QVERIFY(hardware::memoryFromMemInfo("MemTotal:        8053140 kB\nMemFree: 1 kB\nMemAvailable:    5242880 kB\n",
                                            &total, &available));
        hardware::Facts facts;
        facts.cpuName = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
        facts.memoryTotal = total;
        facts.memoryAvailable = available;
        QCOMPARE(hardware::memoryText(facts), QStringLiteral("可用 5.00 GB / 共 7.68 GB"));
        QCOMPARE(hardware::hardwareText(facts), QStringLiteral("CPU：Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz ，内存：7.68 GB"));
        QVERIFY(!hardware::memoryFromMemInfo("MemFree: 1 kB\n", &total, &available));
        QVERIFY(hardware::readFacts().memoryTotal > 0);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("hardwareIcon");
        QTest::addColumn<bool>("hardwareHint");
        QTest::addColumn<bool>("displayHint");
        QTest::newRow("fine 1920x1080") << "达标" << QSize(1920, 1080) << false << "" << false << false;
        QTest::newRow("fine 1600x900") << "达标" << QSize(1600, 900) << true << "ok" << false << true;
        QTest::newRow("suggest counts as fine") << "建议" << QSize(1366, 768) << false << "" << false << false;
        QTest::newRow("below 1366x768") << "不达标" << QSize(1366, 768) << true << "not_support" << true << false;
        QTest::newRow("failed request") << "" << QSize(1920, 1080) << true << "unknow" << true << false;
    }
    void verdicts()
    {
        QFETCH(QString, reply);
        QFETCH(QSize, screen);
        QFETCH(bool, shown);
        QFETCH(QString, hardwareIcon);
        QFETCH(bool, hardwareHint);
        QFETCH(bool, displayHint);
        const QJsonValue data = reply.isEmpty() ? QJsonValue() : QJsonValue(QJsonObject{{"data", QJsonObject{{"test_result_str", reply}}}});
        HardwareResultView view;
        QCOMPARE(view.prepareNotice(HardwareResultView::hardwareVerdict(data), screen), shown);
        if (!shown)
            return;
        QCOMPARE(view.label("label_hardware_recommend")->isVisibleTo(&view), hardwareHint);
        QCOMPARE(view.label("label_hardware_recommend2")->isVisibleTo(&view), hardwareHint);
        QCOMPARE(view.label("label_resolution_recommend")->isVisibleTo(&view), displayHint);
        QCOMPARE(view.label("label_display_val")->text(),
                 QStringLiteral("分辨率: %1x%2").arg(screen.width()).arg(screen.height()));
        const QImage icon = view.label("label_hardware_ico")->pixmap()->toImage();
        QCOMPARE(icon, QImage(":/res/device_" + hardwareIcon + ".png").convertToFormat(icon.format()));
        if (hardwareIcon == "unknow")
            QCOMPARE(view.label("label_hardware_val")->text(), QStringLiteral("无法检测到硬件信息"));
        else
            QVERIFY(view.label("label_hardware_val")->text().startsWith(QStringLiteral("CPU：")));
    }
};

QTEST_MAIN(TstDeviceCheck)
#include "tst_devicecheck.moc"
