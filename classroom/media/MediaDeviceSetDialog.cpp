#include "MediaDeviceSetDialog.h"

#include "DeviceComboBox.h"
#include "GraUtils.h"
#include "PublishManage.h"
#include "StuMainWindow.h"
#include "TopSettingManager.h"
#include "TopSettingWidget.h"
#include "Utils.h"
#include "ZorRtcEngine.h"

#include <AudioPlayer.h>
#include <CameraCapture.h>
#include <MicCapture.h>
#include <RtmpPublisher.h>
#include <UserRegistry.h>

#include <QCheckBox>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using namespace zor;

namespace {

const char kTestSound[] = ":/media/test.pcm";

QLabel *textLabel(QWidget *parent, const QString &text, const QRect &geometry, const char *style)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

const char kWhite[] = "QLabel{color:#ffffff;font-size:12px;}";
const char kGrey[] = "QLabel{color:rgba(153,153,153,1);font-size:12px;}";

}  // namespace

MediaDeviceSetDialog::MediaDeviceSetDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MediaDeviceSetDialog"));
    m_uploadLineRetry = new QTimer(this);
    m_uploadLineRetry->setSingleShot(true);
    m_uploadLineRetry->setInterval(1000);
    connect(m_uploadLineRetry, &QTimer::timeout, this, &MediaDeviceSetDialog::askUploadLines);
    initUi();
    initCameraList();
    initMicList();
    PublishManage *publish = PublishManage::instance();
    connect(publish, &PublishManage::micStatusError, this, &MediaDeviceSetDialog::onMicStatusError);
    connect(publish, &PublishManage::audioVolumeChanged, this, &MediaDeviceSetDialog::onSetAudioProgress);
    connect(ZorRtcEngine::instance(), &ZorRtcEngine::sigLocalVideo, this, &MediaDeviceSetDialog::onShowCameraData);
    setModal(false);
    m_checkVer->hide();
    m_checkHor->hide();
}

MediaDeviceSetDialog::~MediaDeviceSetDialog() = default;

void MediaDeviceSetDialog::initUi()
{
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(560, 602);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setGeometry(10, 10, 540, 582);
    m_frame->setStyleSheet(QStringLiteral("QWidget#frame{background-color:rgb(53,53,53);border-radius:4px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(m_frame);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 178));
    shadow->setBlurRadius(10);
    m_frame->setGraphicsEffect(shadow);

    auto *title = textLabel(m_frame, QStringLiteral("设备检测"), QRect(0, 0, 540, 40),
                            "QLabel{background-color:rgb(76,76,76);color:#ffffff;font-size:14px;"
                            "border-top-left-radius:4px;border-top-right-radius:4px;}");
    title->setAlignment(Qt::AlignCenter);
    m_close = new QPushButton(QStringLiteral("✕"), m_frame);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setGeometry(510, 12, 16, 16);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#aaaaaa;background:transparent;font-size:12px;}"
                                          "QPushButton:hover{color:#ffffff;}"));

    textLabel(m_frame, QStringLiteral("摄像头:"), QRect(40, 64, 64, 30), kWhite);
    m_comboCamera = new DeviceComboBox(m_frame, DeviceListStyle::Classroom);
    m_comboCamera->setStyleSheet(DeviceComboBox::deviceComboStyleSheet());
    m_comboCamera->setObjectName(QStringLiteral("comboBox_camera"));
    m_comboCamera->setGeometry(110, 64, 323, 30);
    m_headImg = new QLabel(m_frame);
    m_headImg->setObjectName(QStringLiteral("label_headImg"));
    m_headImg->setGeometry(110, 106, 93, 70);
    m_headImg->setAlignment(Qt::AlignCenter);
    m_headImg->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(37,37,37,1);border-radius:2px;}"));
    textLabel(m_frame, QStringLiteral("需要看到自己的头像！"), QRect(216, 106, 200, 20), kGrey);
    m_checkVer = new QCheckBox(QStringLiteral("垂直"), m_frame);
    m_checkVer->setObjectName(QStringLiteral("checkBox_ver"));
    m_checkVer->setGeometry(216, 132, 70, 20);
    m_checkHor = new QCheckBox(QStringLiteral("水平"), m_frame);
    m_checkHor->setObjectName(QStringLiteral("checkBox_hor"));
    m_checkHor->setGeometry(290, 132, 70, 20);

    textLabel(m_frame, QStringLiteral("麦克风:"), QRect(40, 200, 64, 30), kWhite);
    m_comboMic = new DeviceComboBox(m_frame, DeviceListStyle::Classroom);
    m_comboMic->setStyleSheet(DeviceComboBox::deviceComboStyleSheet());
    m_comboMic->setObjectName(QStringLiteral("comboBox_mic"));
    m_comboMic->setGeometry(110, 200, 323, 30);
    textLabel(m_frame, QStringLiteral("需要看到波动才可以哦！"), QRect(110, 240, 200, 20), kGrey);
    m_micVolume = new QWidget(m_frame);
    m_micVolume->setObjectName(QStringLiteral("widget_micVolumn"));
    m_micVolume->setGeometry(110, 266, 280, 20);

    textLabel(m_frame, QStringLiteral("扬声器:"), QRect(40, 318, 64, 30), kWhite);
    m_comboSpeaker = new DeviceComboBox(m_frame, DeviceListStyle::Classroom);
    m_comboSpeaker->setStyleSheet(DeviceComboBox::deviceComboStyleSheet());
    m_comboSpeaker->setObjectName(QStringLiteral("comboBox_speaker"));
    m_comboSpeaker->setGeometry(110, 318, 323, 30);
    textLabel(m_frame, QStringLiteral("需要保证听到声音哦！"), QRect(110, 358, 200, 20), kGrey);
    m_slider = new QSlider(Qt::Horizontal, m_frame);
    m_slider->setObjectName(QStringLiteral("slider_speakerVolumn"));
    m_slider->setGeometry(110, 384, 280, 20);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:2px;background:rgba(96,96,96,1);}"
        "QSlider::sub-page:horizontal{background:rgba(250,76,66,1);}"
        "QSlider::handle:horizontal{width:12px;height:12px;margin:-5px 0;border-radius:6px;background:#ffffff;}"));

    textLabel(m_frame, QStringLiteral("*若插播某个设备后，设备未正常显示时，请重新检测设备"), QRect(40, 432, 460, 20),
              "QLabel{color:rgba(250,79,66,1);font-size:12px;}");

    const QString buttonStyle = QStringLiteral(
        "QPushButton{border-radius:17px;color:#ffffff;font-size:14px;background-color:%1;}"
        "QPushButton:hover{background-color:%2;}");
    m_ok = new QPushButton(QStringLiteral("确定设备"), m_frame);
    m_ok->setObjectName(QStringLiteral("pushButton_ok"));
    m_ok->setGeometry(110, 490, 120, 34);
    m_ok->setStyleSheet(buttonStyle.arg("rgba(250,79,66,1)", "rgba(255,110,98,1)"));
    m_check = new QPushButton(QStringLiteral("重新检测"), m_frame);
    m_check->setObjectName(QStringLiteral("pushButton_check"));
    m_check->setGeometry(312, 490, 120, 34);
    m_check->setStyleSheet(buttonStyle.arg("rgba(96,96,96,1)", "rgba(120,120,120,1)"));
    m_help = new QPushButton(m_frame);
    m_help->setObjectName(QStringLiteral("pushButton_help"));
    m_help->setGeometry(450, 540, 80, 24);

    m_slider->setRange(0, 100);
    m_slider->setSingleStep(1);
    connect(m_slider, SIGNAL(valueChanged(int)), this, SLOT(onSetVolumeSize(int)));
    connect(m_comboCamera, SIGNAL(currentIndexChanged(int)), this, SLOT(onCameraIndexChanged(int)));
    connect(m_comboMic, SIGNAL(currentIndexChanged(int)), this, SLOT(onMicIndexChanged(int)));
    connect(m_comboSpeaker, SIGNAL(currentIndexChanged(int)), this, SLOT(onSpeakerIndexChanged(int)));
    connect(m_ok, SIGNAL(clicked()), this, SLOT(onOkClicked()));
    connect(m_close, SIGNAL(clicked()), this, SLOT(onCloseClicked()));
    connect(m_help, SIGNAL(clicked()), this, SLOT(onHelpClicked()));
    // "重新检测" reads the devices anew.
    connect(m_check, SIGNAL(clicked()), this, SLOT(onRefreshClicked()));
    connect(m_checkVer, SIGNAL(stateChanged(int)), this, SLOT(onCameraVerStateChanged(int)));
    connect(m_checkHor, SIGNAL(stateChanged(int)), this, SLOT(onCameraHorStateChanged(int)));

    for (int i = 0; i < kBars; ++i) {
        auto *grey = new QLabel(m_micVolume);
        grey->setGeometry(6 * i, 0, 2, 19);
        grey->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(96,96,96,1);border-radius:1px;}"));
        grey->show();
        auto *red = new QLabel(m_micVolume);
        red->setGeometry(6 * i, 0, 2, 19);
        red->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(250,79,66,1);border-radius:1px;}"));
        red->hide();
        m_redBars.append(red);
    }
    m_help->hide();
}

QStringList MediaDeviceSetDialog::cameraNames() const
{
    return ZorRtcEngine::instance()->getCameraDeviceList().value(QStringLiteral("name")).toStringList();
}

void MediaDeviceSetDialog::storeValue(const QString &name, const QString &value)
{
    if (auto reg = win::openUserRegistry(QString::fromLatin1(registryKey())))
        reg->setValue(name, value);
}

QString MediaDeviceSetDialog::storedValue(const QString &name) const
{
    auto reg = win::openUserRegistry(QString::fromLatin1(registryKey()));
    return reg ? reg->value(name).toString() : QString();
}

int MediaDeviceSetDialog::execCentered()
{
    QWidget *main = parentWidget();
    if (main) {
        int right = 0;
        if (StuMainWindow *w = StuMainWindow::instance(); w == main && w->bodyRightArea())
            right = w->bodyRightArea()->width();
        move(main->mapToGlobal(QPoint((main->width() - width() - right) / 2, (main->height() - height()) / 2)));
    }
    initSpeakerList();
    if (Utils::readSetting(QStringLiteral("devices"), QStringLiteral("autoAccept")).toString() == QLatin1String("true")) {
        qInfo() << "[media] device dialog accepted by setting.ini [devices] autoAccept (unattended run)";
        QTimer::singleShot(0, this, [this] {
            onOkClicked();
            if (isVisible())
                reject();
        });
    }
    return exec();
}

void MediaDeviceSetDialog::initCameraList()
{
    m_comboCamera->clearItems();
    const QString stored = storedValue(QStringLiteral("Camera"));
    const QStringList names = cameraNames();
    int selected = 0;
    for (int i = 0; i < names.size(); ++i) {
        m_comboCamera->addSelectItem(names.at(i), i);
        qInfo() << "Camera" << names.at(i);
    }
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) == stored)
            selected = i;
    }
    if (selected < names.size()) {
        m_comboCamera->setCurrentIndex(selected);
        ZorRtcEngine::instance()->changeVideo(names.at(selected));
    }
}

void MediaDeviceSetDialog::initMicList()
{
    m_mics = PublishManage::instance()->getMicCapture()->getAudioDevice();
    m_comboMic->clearItems();
    for (int i = 0; i < m_mics.size(); ++i)
        m_comboMic->addSelectItem(m_mics.at(i).name, i);
}

void MediaDeviceSetDialog::initSpeakerList()
{
    m_speakerReady.exchange(false);
    PublishManage *publish = PublishManage::instance();
    publish->releaseAudioPlayer();
    player::AudioPlayer *audio = publish->getAudioPlayer();
    if (!audio)
        return;
    const QList<player::SpeakerDeviceInfo> list = audio->getSpeakerDevices();
    m_speakers = list;
    if (list.isEmpty())
        return;
    m_comboSpeaker->clearItems();
    for (int i = 0; i < list.size(); ++i)
        m_comboSpeaker->addSelectItem(list.at(i).name, i);
    const QString stored = storedValue(QStringLiteral("speaker"));
    for (int i = 0; i < list.size(); ++i) {
        audio->setVolumeSize(list.at(i).name, kOpeningVolume);
        if (list.at(i).name == stored)
            m_selectedSpeaker = i;
    }
    if (m_selectedSpeaker >= 0 && m_selectedSpeaker < list.size()) {
        m_comboSpeaker->setCurrentIndex(m_selectedSpeaker);
        m_slider->setValue(kOpeningVolume);
        audio->start(list.at(m_selectedSpeaker).name, QString::fromLatin1(kTestSound));
    }
    m_speakerReady.exchange(true);
}

void MediaDeviceSetDialog::onCameraIndexChanged(int index)
{
    const QStringList names = cameraNames();
    if (index < 0 || index >= names.size())
        return;
    m_comboCamera->setCurrentIndex(index);
    ZorRtcEngine::instance()->changeVideo(names.at(index));
    storeValue(QStringLiteral("Camera"), names.at(index));
}

void MediaDeviceSetDialog::onMicIndexChanged(int index)
{
    qInfo() << "[media] microphone index" << index;
    if (index < 0 || index >= m_mics.size())
        return;
    PublishManage *publish = PublishManage::instance();
    publish->releaseMicCapture();
    publish->getMicCapture()->start(m_mics.at(index));
}

void MediaDeviceSetDialog::onSpeakerIndexChanged(int index)
{
    if (index < 0 || m_selectedSpeaker < 0 || !m_speakerReady.load() || index >= m_speakers.size())
        return;
    const QString name = m_speakers.at(index).name;
    if (name.isEmpty())
        return;
    PublishManage *publish = PublishManage::instance();
    publish->releaseAudioPlayer();
    player::AudioPlayer *audio = publish->getAudioPlayer();
    if (!audio)
        return;
    qInfo() << "broadv speaker:" << name;
    m_slider->setValue(audio->getVolumeSize(name));
    audio->start(name, QString::fromLatin1(kTestSound));
}

void MediaDeviceSetDialog::onSetVolumeSize(int value)
{
    player::AudioPlayer *audio = PublishManage::instance()->currentAudioPlayer();
    const int row = m_comboSpeaker->currentIndex();
    if (!audio || row < 0 || row >= m_speakers.size())
        return;
    audio->setVolumeSize(m_speakers.at(row).name, value);
}

int MediaDeviceSetDialog::litBars() const
{
    int n = 0;
    for (QLabel *bar : m_redBars)
        n += bar->isVisibleTo(m_micVolume) ? 1 : 0;
    return n;
}

void MediaDeviceSetDialog::onSetAudioProgress(uint value, uint max)
{
    if (!isVisible())
        return;
    const int lit = GraUtils::toPercent(value, max) * kBars / 100;
    for (int i = 0; i < m_redBars.size(); ++i) {
        if (i < lit) {
            m_redBars.at(i)->raise();
            m_redBars.at(i)->show();
        } else {
            m_redBars.at(i)->hide();
        }
    }
}

void MediaDeviceSetDialog::showPreview(const QImage &rgb)
{
    m_headImg->setPixmap(QPixmap::fromImage(
        rgb.scaled(m_headImg->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void MediaDeviceSetDialog::onShowCameraData(RgbFrame frame, int uid)
{
    Q_UNUSED(uid)
    if (!isVisible() || frame.isNull())
        return;
    showPreview(frame.view());
}

void MediaDeviceSetDialog::onShowCameraSouce(QImage image)
{
    if (!isVisible() || image.isNull())
        return;
    showPreview(image.convertToFormat(QImage::Format_RGB888));
}

void MediaDeviceSetDialog::onCameraVerStateChanged(int state)
{
    if (state == Qt::Checked)
        PublishManage::instance()->getCameraCapture()->verRotate(true);
    else if (state == Qt::Unchecked)
        PublishManage::instance()->getCameraCapture()->verRotate(false);
}

void MediaDeviceSetDialog::onCameraHorStateChanged(int state)
{
    if (state == Qt::Checked)
        PublishManage::instance()->getCameraCapture()->horRotate(true);
    else if (state == Qt::Unchecked)
        PublishManage::instance()->getCameraCapture()->horRotate(false);
}

void MediaDeviceSetDialog::onMicStatusError(bool isError)
{
    if (isError)
        return;
    // The signal may come from the capture being replaced: restart once it
    // has returned.
    QTimer::singleShot(0, this, &MediaDeviceSetDialog::restartMicrophone);
}

void MediaDeviceSetDialog::restartMicrophone()
{
    PublishManage *publish = PublishManage::instance();
    publish->releaseMicCapture();
    initMicList();
    capture::AudioDeviceInfo first;
    first.id = -1;
    if (!m_mics.isEmpty())
        first = m_mics.first();
    publish->getMicCapture()->start(first);
}

void MediaDeviceSetDialog::onOkClicked()
{
    qInfo() << "[media] device dialog OK";
    const QStringList names = cameraNames();
    const int cameraRow = m_comboCamera->currentIndex();
    if (cameraRow >= 0 && cameraRow < names.size()) {
        ZorRtcEngine::instance()->changeVideo(names.at(cameraRow));
        storeValue(QStringLiteral("Camera"), names.at(cameraRow));
    }
    PublishManage::instance()->releaseAudioPlayer();
    const int row = m_comboSpeaker->currentIndex();
    if (row < 0 || row >= m_speakers.size()) {
        m_speakerReady.exchange(false);
        accept();
        return;
    }
    m_selectedSpeaker = row;
    const QString name = m_speakers.at(row).name;
    if (name.isEmpty())
        return;  // a speaker without a name cannot be chosen: the dialog stays
    storeValue(QStringLiteral("speaker"), name);
    emit ioDevicesChanged(QString(), name, QString());
    m_speakerReady.exchange(false);
    accept();
}

void MediaDeviceSetDialog::onCloseClicked()
{
    m_speakerReady.exchange(false);
    PublishManage::instance()->releaseAudioPlayer();
    reject();
}

void MediaDeviceSetDialog::onHelpClicked()
{
    onCloseClicked();
    if (TopSettingWidget *top = TopSettingManager::instance()->widget())
        top->onManualHelpClicked();
}

void MediaDeviceSetDialog::onRefreshClicked()
{
    initSpeakerList();
    initCameraList();
    initMicList();
}

void MediaDeviceSetDialog::onUploadLines(UploadLines servers) { m_uploadLines = servers; }

void MediaDeviceSetDialog::onRetryGetUploadline()
{
    // A new request starts a new count; one pending retry at a time.
    m_uploadLineRetry->stop();
    m_uploadLineAttempts = 0;
    askUploadLines();
}

void MediaDeviceSetDialog::askUploadLines()
{
    ++m_uploadLineAttempts;
    if (PublishManage::instance()->getRtmpPublisher()->getUploadLines() >= 0)
        return;
    if (m_uploadLineAttempts >= kUploadLineAttempts) {
        qWarning() << "[media] no upload lines after" << m_uploadLineAttempts << "attempts; not asking again";
        return;
    }
    m_uploadLineRetry->start();
}
