#include "DeviceSelectDialog.h"

#include "AudioMixSource.h"
#include "DataCenter.h"
#include "DateTime.h"
#include "GraUtils.h"
#include "HeadVideoWidget.h"
#include "PublishManage.h"
#include "Utils.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <MicCapture.h>
#include <RtmpPublisher.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace zor;

devsel::CameraInfo fromMedia(const capture::CameraInfo &in)
{
    devsel::CameraInfo out;
    out.index = in.index;
    out.name = in.name;
    out.id = in.id;
    for (const capture::CameraCapability &c : in.capabilities)
        out.capabilities << devsel::Capability{c.width, c.height, c.frameRate, c.captureType};
    return out;
}

capture::DesireCameraInfo toMedia(const devsel::CameraInfo &camera, const devsel::Capability &capability)
{
    capture::DesireCameraInfo want;
    want.index = camera.index;
    want.name = camera.name;
    want.capability.width = capability.width;
    want.capability.height = capability.height;
    want.capability.frameRate = capability.frameRate;
    want.capability.captureType = capability.captureType;
    return want;
}

publish::RtmpServerPair toMedia(const devsel::RtmpServerPair &pair)
{
    const QStringList &t = pair.texts;
    return publish::RtmpServerPair{t.value(0), t.value(1), t.value(2), t.value(3), t.value(4), t.value(5), t.value(6)};
}

// The publish manager's objects, made on first use as everywhere else. The
// player may be missing (no speakers): the speaker calls then do nothing and
// hasAudioPlayer says so.
DeviceSelectHooks defaultHooks()
{
    DeviceSelectHooks h;
    const auto pm = [] { return PublishManage::instance(); };
    h.cameras = [pm] {
        QList<devsel::CameraInfo> list;
        for (const capture::CameraInfo &info : pm()->getCameraCapture()->getCamerasInfo())
            list << fromMedia(info);
        return list;
    };
    // A camera that cannot be opened is logged by the capture; the preview stays dark.
    h.startCamera = [pm](const devsel::CameraInfo &camera, const devsel::Capability &capability) {
        pm()->getCameraCapture()->start(toMedia(camera, capability));
    };
    h.horRotate = [pm](bool on) { pm()->getCameraCapture()->horRotate(on); };
    h.verRotate = [pm](bool on) { pm()->getCameraCapture()->verRotate(on); };
    h.mics = [pm] {
        QList<devsel::AudioDeviceInfo> list;
        for (const capture::AudioDeviceInfo &mic : pm()->getMicCapture()->getAudioDevice())
            list << devsel::AudioDeviceInfo{mic.name, mic.id};
        return list;
    };
    h.startMic = [pm](const devsel::AudioDeviceInfo &mic) {
        capture::AudioDeviceInfo device;
        device.name = mic.name;
        device.id = mic.index;
        pm()->getMicCapture()->start(device);
    };
    h.hasAudioPlayer = [pm] { return pm()->getAudioPlayer() != nullptr; };
    h.defaultSpeaker = [pm] {
        player::AudioPlayer *p = pm()->getAudioPlayer();
        return p ? p->getDefaultDevice() : QString();
    };
    h.setVolume = [pm](const QString &device, int volume) {
        if (player::AudioPlayer *p = pm()->getAudioPlayer())
            p->setVolumeSize(device, volume);
    };
    h.playSound = [pm](const QString &device, const QString &pcmFile) {
        if (player::AudioPlayer *p = pm()->getAudioPlayer())
            p->start(device, pcmFile);
    };
    h.releaseCameraCapture = [pm] { pm()->releaseCameraCapture(); };
    h.releaseMicCapture = [pm] { pm()->releaseMicCapture(); };
    h.releaseAudioPlayer = [pm] { pm()->releaseAudioPlayer(); };
    // The publisher has no RTMP upload here: its answer stays negative.
    h.uploadLines = [pm] { return pm()->getRtmpPublisher()->getUploadLines(); };
    h.setRtmpServe = [pm](const devsel::RtmpServerPair &pair) { pm()->getRtmpPublisher()->setRtmpServe(toMedia(pair)); };
    h.setFrameRate = [pm](int fps) { pm()->setFrameRate(fps); };
    h.setCurServerIndex = [pm](int index) { pm()->setCurServerIndex(index); };
    h.startVideoMix = [pm] { pm()->startVideoMix(); };
    h.sendRtmpLog = [pm](const QString &category, const QJsonObject &extra) { pm()->sendRtmpLog(category, extra); };
    h.setNoiseReduce = [pm](bool on) { pm()->getAudioMixSource()->setNoiseReduce(on); };
    return h;
}

}  // namespace

DeviceSelectHooks &DeviceSelectHooks::instance()
{
    static DeviceSelectHooks hooks = defaultHooks();
    return hooks;
}

void DeviceSelectHooks::reset() { instance() = defaultHooks(); }

DeviceSelectDialog::DeviceSelectDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Device settings"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    auto named = [this](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_camera = static_cast<QComboBox *>(named(new QComboBox(this), "comboBox_camera"));
    m_preview = new QLabel(this);
    m_preview->setFixedSize(240, 180);
    m_preview->setStyleSheet(QStringLiteral("background:#1B1F24;"));
    m_vImage = static_cast<QCheckBox *>(named(new QCheckBox(tr("Flip vertically"), this), "checkBoxVImage"));
    m_hImage = static_cast<QCheckBox *>(named(new QCheckBox(tr("Mirror"), this), "checkBoxHimage"));
    m_vImage->setTristate(true);
    m_hImage->setTristate(true);
    grid->addWidget(new QLabel(tr("Camera"), this), row, 0);
    grid->addWidget(m_camera, row++, 1, 1, 2);
    grid->addWidget(m_preview, row, 1, 3, 1);
    grid->addWidget(m_vImage, row++, 2);
    grid->addWidget(m_hImage, row++, 2);
    ++row;

    m_mic = static_cast<QComboBox *>(named(new QComboBox(this), "comboBox_mic"));
    m_level = new QProgressBar(this);
    m_level->setRange(0, 100);
    m_level->setTextVisible(false);
    m_noise = static_cast<QCheckBox *>(named(new QCheckBox(tr("Noise reduction"), this), "checkBoxNoise"));
    grid->addWidget(new QLabel(tr("Microphone"), this), row, 0);
    grid->addWidget(m_mic, row++, 1, 1, 2);
    grid->addWidget(m_level, row, 1);
    grid->addWidget(m_noise, row++, 2);

    m_speakers = new QListWidget(this);
    m_speakers->setMaximumHeight(48);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    grid->addWidget(new QLabel(tr("Speaker"), this), row, 0);
    grid->addWidget(m_speakers, row++, 1, 1, 2);
    grid->addWidget(m_volume, row++, 1, 1, 2);

    m_country = static_cast<QComboBox *>(named(new QComboBox(this), "comboBoxCountry"));
    m_servers = static_cast<QComboBox *>(named(new QComboBox(this), "comboBox_servers"));
    grid->addWidget(new QLabel(tr("Upload line"), this), row, 0);
    grid->addWidget(m_country, row, 1);
    grid->addWidget(m_servers, row++, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(named(new QPushButton(tr("Refresh"), this), "pushButtonRefresh"));
    buttons->addStretch();
    buttons->addWidget(named(new QPushButton(tr("OK"), this), "pushButton_confirm"));
    buttons->addWidget(named(new QPushButton(tr("Close"), this), "pushButtonClose"));
    grid->addLayout(buttons, row, 0, 1, 3);

    QMetaObject::connectSlotsByName(this);
    connect(m_volume, &QSlider::valueChanged, this, &DeviceSelectDialog::onSetVolumeSize);
}

int DeviceSelectDialog::captureTypeSetting()
{
    QString type = Utils::readSetting(QStringLiteral("CameraOption"), QStringLiteral("openType")).toString();
    if (type.isEmpty())
        type = QStringLiteral("VI");
    if (type == QLatin1String("QT"))
        return 1;
    if (type == QLatin1String("MF"))
        return 2;
    return 4;
}

devsel::Capability DeviceSelectDialog::chooseCapability(const QList<devsel::Capability> &capabilities, int captureType)
{
    devsel::Capability chosen;
    chosen.width = 320;
    chosen.height = 240;
    chosen.frameRate = 30.0;
    chosen.captureType = captureType;
    if (capabilities.isEmpty())
        return chosen;
    QList<devsel::Capability> sorted = capabilities;
    std::stable_sort(sorted.begin(), sorted.end(), [](const devsel::Capability &a, const devsel::Capability &b) {
        return a.width != b.width ? a.width < b.width : a.frameRate < b.frameRate;
    });
    chosen = sorted.first();
    for (const devsel::Capability &c : sorted) {
        if (c.width > 319) {
            chosen = c;
            break;
        }
    }
    return chosen;
}

void DeviceSelectDialog::on_pushButtonRefresh_clicked()
{
    refreshSpeaker();
    refreshCameras();
    refreshMics();
}

void DeviceSelectDialog::refreshCameras()
{
    m_camera->clear();
    for (const devsel::CameraInfo &info : DeviceSelectHooks::instance().cameras())
        m_camera->addItem(info.name, QVariant::fromValue(info));
}

void DeviceSelectDialog::refreshMics()
{
    m_mic->clear();
    for (const devsel::AudioDeviceInfo &info : DeviceSelectHooks::instance().mics())
        m_mic->addItem(info.name, QVariant::fromValue(info));
}

void DeviceSelectDialog::refreshSpeaker()
{
    DeviceSelectHooks &h = DeviceSelectHooks::instance();
    if (!h.hasAudioPlayer())
        return;
    m_defaultSpeaker = h.defaultSpeaker();
    {
        const QSignalBlocker block(m_volume);
        m_volume->setValue(35);
    }
    // The volume is the test stream's, on the default speaker.
    h.setVolume(m_defaultSpeaker, 35);
    m_speakers->clear();
    auto *item = new QListWidgetItem(m_defaultSpeaker, m_speakers);
    item->setData(Qt::UserRole, 0);
    h.playSound(m_defaultSpeaker, QStringLiteral(":/media/test.pcm"));
}

void DeviceSelectDialog::onSetVolumeSize(int value)
{
    DeviceSelectHooks &h = DeviceSelectHooks::instance();
    if (h.hasAudioPlayer())
        h.setVolume(m_defaultSpeaker, value);
}

void DeviceSelectDialog::on_comboBox_camera_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    DeviceSelectHooks &h = DeviceSelectHooks::instance();
    h.releaseCameraCapture();
    const QVariant data = m_camera->itemData(index);
    const devsel::CameraInfo info = data.canConvert<devsel::CameraInfo>() ? data.value<devsel::CameraInfo>() : devsel::CameraInfo();
    const devsel::Capability cap = chooseCapability(info.capabilities, captureTypeSetting());
    qInfo() << "void __thiscall DeviceSelectDialog::on_comboBox_camera_currentIndexChanged(int)" << cap.width << cap.height
            << cap.frameRate;
    h.setFrameRate(int(cap.frameRate));
    if (!m_imageConnected) {
        m_imageConnected = true;
        connect(PublishManage::instance(), &PublishManage::imageAvailableShow, this, &DeviceSelectDialog::showCameraSouce);
    }
    m_cameraId = info.id;
    h.startCamera(info, cap);
    h.verRotate(true);
    const QSignalBlocker b1(m_vImage), b2(m_hImage);
    m_vImage->setCheckState(Qt::Checked);
    m_hImage->setCheckState(Qt::Unchecked);
}

void DeviceSelectDialog::on_comboBox_mic_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    DeviceSelectHooks &h = DeviceSelectHooks::instance();
    h.releaseMicCapture();
    const QVariant data = m_mic->itemData(index);
    const devsel::AudioDeviceInfo info =
        data.canConvert<devsel::AudioDeviceInfo>() ? data.value<devsel::AudioDeviceInfo>() : devsel::AudioDeviceInfo();
    if (!m_levelConnected) {
        m_levelConnected = true;
        connect(PublishManage::instance(), &PublishManage::audioVolumeChanged, this, &DeviceSelectDialog::setAudioProgress);
    }
    h.startMic(info);
}

void DeviceSelectDialog::setAudioProgress(uint value, uint max)
{
    if (!isVisible())
        return;
    m_level->setValue(GraUtils::toPercent(value, max));
}

void DeviceSelectDialog::showCameraSouce(QImage image)
{
    if (!isVisible())
        return;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    m_preview->setPixmap(QPixmap::fromImage(rgb.scaled(240, 180, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void DeviceSelectDialog::on_checkBoxHimage_stateChanged(int arg1)
{
    if (arg1 == 2)
        DeviceSelectHooks::instance().horRotate(true);
    else if (arg1 == 0)
        DeviceSelectHooks::instance().horRotate(false);
}

void DeviceSelectDialog::on_checkBoxVImage_stateChanged(int arg1)
{
    if (arg1 == 2)
        DeviceSelectHooks::instance().verRotate(true);
    else if (arg1 == 0)
        DeviceSelectHooks::instance().verRotate(false);
}

void DeviceSelectDialog::on_checkBoxNoise_stateChanged(int arg1)
{
    DeviceSelectHooks::instance().setNoiseReduce(arg1 == 2);
}

void DeviceSelectDialog::retryGetUploadline()
{
    if (m_uploadTries >= kMaxUploadLineTries || DeviceSelectHooks::instance().uploadLines() >= 0)
        return;
    // Bounded: a publisher that never gets ready is given up on.
    if (++m_uploadTries >= kMaxUploadLineTries) {
        qWarning() << "[DeviceSelectDialog] upload lines not ready after" << m_uploadTries << "tries; giving up";
        return;
    }
    QTimer::singleShot(1000, this, &DeviceSelectDialog::retryGetUploadline);
}

void DeviceSelectDialog::onUploadLines(QHash<QString, QList<devsel::RtmpServerPair>> servers)
{
    m_country->clear();
    for (auto it = servers.constBegin(); it != servers.constEnd(); ++it)
        m_country->addItem(it.key(), QVariant::fromValue(it.value()));
    m_country->setCurrentText(QStringLiteral("China"));
    DeviceSelectHooks::instance().sendRtmpLog(QStringLiteral("syslog"),
                                              QJsonObject{{"uploadlinesuccess", QDateTime::currentMSecsSinceEpoch()}});
}

void DeviceSelectDialog::on_comboBoxCountry_currentIndexChanged(int index)
{
    m_servers->clear();
    if (index < 0)
        return;
    const QList<devsel::RtmpServerPair> pairs = m_country->itemData(index).value<QList<devsel::RtmpServerPair>>();
    for (const devsel::RtmpServerPair &pair : pairs)
        m_servers->addItem(pair.lineName(), QVariant::fromValue(pair));
    qInfo() << "Secelt current country is:" << m_country->itemText(index);
}

void DeviceSelectDialog::on_comboBox_servers_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    const devsel::RtmpServerPair pair = m_servers->itemData(index).value<devsel::RtmpServerPair>();
    DeviceSelectHooks &h = DeviceSelectHooks::instance();
    h.setCurServerIndex(index);
    qInfo() << "Secelt current server is:" << m_servers->itemText(index);
    h.setRtmpServe(pair);
}

void DeviceSelectDialog::on_pushButton_confirm_clicked()
{
    DeviceSelectHooks &h = DeviceSelectHooks::instance();
    h.releaseAudioPlayer();
    accept();
    const devsel::RtmpServerPair pair = m_servers->currentData().value<devsel::RtmpServerPair>();
    if (!m_suppressSelected)
        emit deviceHasSelected();
    h.sendRtmpLog(QStringLiteral("syslog"), QJsonObject{{"currentLine", pair.lineName()}});
}

void DeviceSelectDialog::on_pushButtonClose_clicked()
{
    DeviceSelectHooks::instance().releaseAudioPlayer();
    reject();
}

void DeviceSelectDialog::onPushCheckTimerout()
{
    const qint64 start = DataCenter::instance()->m_liveInfo.text8.toLongLong() * 1000;
    qInfo() << "Check push:" << start << DateTime::instance()->currentDateTime().toMSecsSinceEpoch();
    DeviceSelectHooks::instance().startVideoMix();
}
