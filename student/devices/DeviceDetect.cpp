#include "DeviceDetect.h"

#include "CameraCaps.h"
#include "DeviceComboBox.h"
#include "Utils.h"
#include "VolumeLabel.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <MicCapture.h>
#include <UserRegistry.h>

#include <QCheckBox>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

using namespace zor;

namespace {

const char kTestSound[] = ":/detect/devicedetect/test.pcm";
const char kFont[] = "font-family:\"PingFangSC-Regular,PingFang SC\";";

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text, const QString &style)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    l->setStyleSheet(style);
    return l;
}

}  // namespace

DeviceDetect::DeviceDetect(QWidget *parent) : QDialog(parent)
{
    buildForm();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
    initUI();
    initCameraCombox();
    initMicCombox();
}

DeviceDetect::~DeviceDetect()
{
    m_speakerTest.exchange(false);
    stopAllDevices();
}

void DeviceDetect::buildForm()
{
    setObjectName(QStringLiteral("DeviceDetect"));
    resize(564, 606);
    setStyleSheet(QStringLiteral("QDialog#DeviceDetect{background-color:rgba(53,53,53,1);border-radius:4px;}"));
    const QString white = QStringLiteral("color:#ffffff;font-size:12px;") + kFont;
    const QString grey = QStringLiteral("color:rgba(153,153,153,1);font-size:12px;") + kFont;
    auto *title = label(this, "label_title", QRect(12, 12, 540, 32), QStringLiteral("设备检测"),
                        QStringLiteral("background-color:rgb(76,76,76);border-top-left-radius:4px;"
                                       "border-top-right-radius:4px;color:#ffffff;font-size:12px;") + kFont);
    title->setAlignment(Qt::AlignCenter);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    m_close->setGeometry(522, 20, 14, 14);
    m_close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/detect/devicedetect/ic_colse_normal.png);}"
                                          "QPushButton:hover{border-image:url(:/detect/devicedetect/ic_colse_hover.png);}"));
    label(this, "lable_camera", QRect(64, 75, 48, 16), QStringLiteral("摄像头："), white);
    label(this, "label_tips_camera", QRect(132, 107, 120, 16), QStringLiteral("需要看到自己的头像！"), grey);
    m_head = label(this, "label_head", QRect(133, 130, 93, 70), QString(),
                   QStringLiteral("background-color:rgba(37,37,37,1);border-radius:2px;"));
    m_head->setAlignment(Qt::AlignCenter);
    const QString box = QStringLiteral(
        "QCheckBox::indicator{width:16px;height:16px;}"
        "QCheckBox::indicator:unchecked{image:url(:/detect/devicedetect/ic_checkbox_off.png);}"
        "QCheckBox::indicator:unchecked:hover{image:url(:/detect/devicedetect/ic_checkbox_hover.png);}"
        "QCheckBox::indicator:checked{image:url(:/detect/devicedetect/ic_checkbox_on.png);}");
    m_checkV = new QCheckBox(this);
    m_checkV->setObjectName(QStringLiteral("checkBox_v"));
    m_checkV->setGeometry(241, 143, 16, 16);
    m_checkV->setStyleSheet(box);
    label(this, "lable_v", QRect(272, 142, 48, 16), QStringLiteral("垂直"), white);
    m_checkH = new QCheckBox(this);
    m_checkH->setObjectName(QStringLiteral("checkBox_h"));
    m_checkH->setGeometry(241, 172, 16, 16);
    m_checkH->setStyleSheet(box);
    label(this, "lable_h", QRect(272, 172, 48, 16), QStringLiteral("水平"), white);
    label(this, "label_input", QRect(64, 242, 48, 15), QStringLiteral("麦克风："), white);
    label(this, "label_tips_mic", QRect(132, 275, 132, 16), QStringLiteral("需要看到波动才可以哦！"), grey);
    label(this, "label", QRect(132, 301, 24, 24), QString(),
          QStringLiteral("image:url(:/detect/devicedetect/Icon_Sound.png);"));
    label(this, "label_output", QRect(64, 367, 48, 15), QStringLiteral("扬声器："), white);
    label(this, "label_tips_player", QRect(132, 400, 120, 16), QStringLiteral("需要保证听到声音哦！"), grey);
    label(this, "label_down", QRect(134, 430, 19, 17), QString(),
          QStringLiteral("image:url(:/detect/devicedetect/ic_check_speaker_sml.png);"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("hslider_volume"));
    m_slider->setGeometry(164, 429, 254, 18);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:2px;border:1px solid #999999;}"
        "QSlider::handle:horizontal{width:18px;height:18px;margin:-8px 0;"
        "image:url(:/detect/devicedetect/icon_xp_slide_button2x.png);}"
        "QSlider::sub-page:horizontal{background:rgba(250,76,66,1);}"
        "QSlider::add-page:horizontal{background:rgba(96,96,96,1);}"));
    label(this, "label_up", QRect(436, 430, 19, 17), QString(),
          QStringLiteral("image:url(:/detect/devicedetect/ic_check_speaker_big.png);"));
    label(this, "label_warning", QRect(134, 474, 307, 16),
          QStringLiteral("*若插播某个设备后，设备为正常显示时，请重新检测设备"),
          QStringLiteral("color:rgba(250,79,66,1);font-size:12px;") + kFont);
    const QString button = QStringLiteral("QPushButton{border-image:url(:/detect/devicedetect/%1_normal.png);"
                                          "border-radius:17px;color:#ffffff;font-size:14px;%2}"
                                          "QPushButton:hover{border-image:url(:/detect/devicedetect/%1_hover.png);}");
    m_ok = new QPushButton(QStringLiteral("确定设备"), this);
    m_ok->setObjectName(QStringLiteral("pushButton_ok"));
    m_ok->setGeometry(134, 522, 103, 34);
    m_ok->setStyleSheet(button.arg("btn1", kFont));
    m_refresh = new QPushButton(QStringLiteral("重新检测"), this);
    m_refresh->setObjectName(QStringLiteral("pushButton_refrash"));
    m_refresh->setGeometry(332, 522, 103, 34);
    m_refresh->setStyleSheet(button.arg("btn2", kFont));
    label(this, "label_2", QRect(137, 571, 312, 16), QStringLiteral("检测通过后，上课时将使用所选的扬声器"),
          QStringLiteral("color:rgba(102,102,102,1);font-size:11px;") + kFont);
}

void DeviceDetect::initUI()
{
    const QString style = DeviceComboBox::deviceComboStyleSheet();
    m_cameraBox = new DeviceComboBox(this);
    m_cameraBox->setGeometry(132, 68, 323, 30);
    m_micBox = new DeviceComboBox(this);
    m_micBox->setGeometry(132, 236, 323, 30);
    m_speakerBox = new DeviceComboBox(this);
    m_speakerBox->setGeometry(132, 361, 323, 30);
    for (DeviceComboBox *b : {m_cameraBox, m_micBox, m_speakerBox})
        b->setStyleSheet(style);
    m_level = new VolumeLabel(this);
    m_level->move(163, 304);
    m_slider->setRange(0, 100);
    m_slider->setSingleStep(1);
    connect(m_slider, &QSlider::valueChanged, this, &DeviceDetect::onSetVolumeSize);
    connect(m_checkV, &QCheckBox::stateChanged, this, &DeviceDetect::onVStateChanged);
    connect(m_checkH, &QCheckBox::stateChanged, this, &DeviceDetect::onHStateChanged);
    connect(m_close, &QPushButton::clicked, this, &DeviceDetect::onCloseClicked);
    connect(m_ok, &QPushButton::clicked, this, &DeviceDetect::onSaveClicked);
    connect(m_refresh, &QPushButton::clicked, this, &DeviceDetect::onRefrashClicked);
    connect(m_speakerBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceDetect::onSpeakerIndexChanged);
}

int DeviceDetect::readCameraType() const
{
    return cameraTypeFor(Utils::getSettingValue(QStringLiteral("CameraOption"), QStringLiteral("openType")).toString());
}

void DeviceDetect::createCameraCapture()
{
    if (m_camera)
        return;
    m_cameraType = readCameraType();
    m_camera = new capture::CameraCapture(this, m_cameraType);
    m_cameras = m_camera->getCamerasInfo();
    connect(m_camera, &capture::CameraCapture::imageAvailable, this, &DeviceDetect::onImageAvailable);
}

void DeviceDetect::initCameraCombox()
{
    disconnect(m_cameraBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &DeviceDetect::onCameraIndexChanged);
    createCameraCapture();
    m_cameraBox->clearItems();
    if (m_cameras.isEmpty()) {
        qWarning() << "void __thiscall DeviceDetect::initCameraCombox(void)" << "not find camera";
        return;
    }
    for (const capture::CameraInfo &c : m_cameras)
        m_cameraBox->addSelectItem(c.name, c.index);
    startCameraCapture(0);
    m_checkV->setChecked(true);
    m_checkH->setChecked(false);
    connect(m_cameraBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceDetect::onCameraIndexChanged);
}

void DeviceDetect::startCameraCapture(int index)
{
    if (index < 0 || m_cameras.isEmpty() || !m_camera) {
        qInfo() << "void __thiscall DeviceDetect::startCameraCapture(int)" << "index is" << index << "camera list"
                << m_cameras.size();
        return;
    }
    index = qMin(index, m_cameras.size() - 1);
    m_cameraType = readCameraType();
    const capture::CameraInfo &camera = m_cameras.at(index);
    const capture::CameraCapability cap = chooseCameraCapability(camera.capabilities, m_cameraType);
    qInfo() << "void __thiscall DeviceDetect::startCameraCapture(int)" << cap.width << cap.height << cap.frameRate;
    capture::DesireCameraInfo want;
    want.index = camera.index;
    want.name = camera.name;
    want.capability = cap;
    m_camera->start(want);
    m_camera->verRotate(true);
}

void DeviceDetect::onImageAvailable(QImage image)
{
    m_head->setPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB888)
                                              .scaled(93, 79, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void DeviceDetect::onCameraIndexChanged(int index)
{
    if (index < 0)
        return;
    delete m_camera;  // a slot of the combo box, never the capture's own signal
    m_camera = nullptr;
    createCameraCapture();
    startCameraCapture(index);
}

void DeviceDetect::onVStateChanged(int state)
{
    if (!m_camera || state == Qt::PartiallyChecked)
        return;
    m_camera->verRotate(state == Qt::Checked);
}

void DeviceDetect::onHStateChanged(int state)
{
    if (!m_camera || state == Qt::PartiallyChecked)
        return;
    m_camera->horRotate(state == Qt::Checked);
}

void DeviceDetect::createMicCapture()
{
    if (m_mic)
        return;
    m_mic = new capture::MicCapture(this, capture::MIC_DEFAULT);
    m_mics = m_mic->getAudioDevice();
    connect(m_mic, &capture::MicCapture::audioVolumeChanged, this,
            [this](uint value, uint max) { onAudioVolumeChanged(int(value), int(max)); });
}

void DeviceDetect::initMicCombox()
{
    disconnect(m_micBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DeviceDetect::onAudioIndexChanged);
    createMicCapture();
    m_micBox->clearItems();
    for (int i = 0; i < m_mics.size(); ++i)
        m_micBox->addSelectItem(m_mics.at(i).name, i);
    connect(m_micBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DeviceDetect::onAudioIndexChanged);
    startMicCapture(0);
}

void DeviceDetect::startMicCapture(int index)
{
    if (index < 0 || m_mics.isEmpty() || !m_mic) {
        qInfo() << "void __thiscall DeviceDetect::startMicCapture(int)" << "index is" << index << "audioList"
                << m_mics.size();
        return;
    }
    m_mic->start(m_mics.at(qMin(index, m_mics.size() - 1)));
}

void DeviceDetect::onAudioIndexChanged(int index)
{
    if (index < 0)
        return;
    delete m_mic;
    m_mic = nullptr;
    createMicCapture();
    startMicCapture(index);
}

void DeviceDetect::onAudioVolumeChanged(int val, int max)
{
    if (m_level)
        m_level->setVolume(val, max);
}

void DeviceDetect::initSpeaker()
{
    if (!m_player) {
        m_player = new player::AudioPlayer(this);
        m_player->initCoreAudioHandle();
    }
    m_speakers = m_player->getSpeakerDevices();
    auto reg = win::openUserRegistry(QString::fromLatin1(registryKey()));
    const QString stored = reg ? reg->value(QStringLiteral("speaker")).toString() : QString();
    for (int i = 0; i < m_speakers.size(); ++i) {
        if (m_speakers.at(i).name == stored)
            m_chosenSpeaker.exchange(i);
        m_player->setVolumeSize(m_speakers.at(i).name, kOpeningVolume);
    }
    fillSpeakerCombox();
    const int chosen = m_chosenSpeaker.load();
    if (chosen >= 0 && chosen < m_speakers.size()) {
        m_speakerBox->setCurrentIndex(chosen);
        m_slider->setValue(kOpeningVolume);
        m_player->start(m_speakers.at(chosen).name, QString::fromLatin1(kTestSound));
    }
    m_speakerTest.exchange(true);
}

void DeviceDetect::fillSpeakerCombox()
{
    if (m_speakers.isEmpty())
        return;
    m_speakerBox->clearItems();
    for (int i = 0; i < m_speakers.size(); ++i)
        m_speakerBox->addSelectItem(m_speakers.at(i).name, i);
}

void DeviceDetect::onSpeakerIndexChanged(int index)
{
    if (index < 0 || m_chosenSpeaker.load() < 0 || !m_speakerTest.load() || index == m_chosenSpeaker.load()
        || index >= m_speakers.size() || !m_player)
        return;
    m_chosenSpeaker.exchange(index);
    const QString name = m_speakers.at(index).name;
    if (name.isEmpty())
        return;
    m_player->stop();
    m_slider->setValue(m_player->getVolumeSize(name));
    m_player->start(name, QString::fromLatin1(kTestSound));
    qInfo() << "broadv speaker:" << name;
}

void DeviceDetect::onSetVolumeSize(int value)
{
    const int row = m_speakerBox->currentIndex();
    if (!m_player || row < 0 || row >= m_speakers.size())
        return;
    m_player->setVolumeSize(m_speakers.at(row).name, value);
}

void DeviceDetect::onSaveClicked()
{
    const int chosen = m_chosenSpeaker.load();
    if (chosen >= 0 && chosen < m_speakers.size()) {
        if (auto reg = win::openUserRegistry(QString::fromLatin1(registryKey())))
            reg->setValue(QStringLiteral("speaker"), m_speakers.at(chosen).name);
    }
    stopAllDevices();
    close();
}

void DeviceDetect::onCloseClicked()
{
    stopAllDevices();
    close();
}

void DeviceDetect::onRefrashClicked()
{
    delete m_camera;
    m_camera = nullptr;
    initCameraCombox();
    delete m_mic;
    m_mic = nullptr;
    initMicCombox();
    fillSpeakerCombox();
}

void DeviceDetect::stopAllDevices()
{
    delete m_camera;
    m_camera = nullptr;
    delete m_mic;
    m_mic = nullptr;
    delete m_player;
    m_player = nullptr;
    // Runs from the buttons and again from the destructor: released once.
    if (m_level) {
        m_level->deleteLater();
        m_level = nullptr;
    }
}

void DeviceDetect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(53, 53, 53));
    p.setBrush(QColor(53, 53, 53));
    p.drawRoundedRect(QRectF(12, 12, width() - 24, height() - 24), 4, 4);
}
