#pragma once
// Choosing and testing camera, microphone and speaker, and the upload line of
// the publisher. The dialog reaches the capture, playback and publish objects
// through DeviceSelectHooks (one replaceable call each, wired to the publish
// manager where it has them); images and levels arrive through the publish
// manager's signals.

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;

namespace devsel {
struct Capability {
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int captureType = 0;
};
struct CameraInfo {
    int index = -1;
    QString name;
    QString id;
    QList<Capability> capabilities;
};
struct AudioDeviceInfo {
    QString name;
    int index = -1;
};
// Seven texts; the sixth and seventh name the line ("%1 %2").
struct RtmpServerPair {
    QStringList texts = QStringList{"", "", "", "", "", "", ""};
    QString lineName() const { return QStringLiteral("%1 %2").arg(texts.value(5), texts.value(6)); }
};
}  // namespace devsel
Q_DECLARE_METATYPE(devsel::CameraInfo)
Q_DECLARE_METATYPE(devsel::AudioDeviceInfo)
Q_DECLARE_METATYPE(devsel::RtmpServerPair)

struct DeviceSelectHooks {
    std::function<QList<devsel::CameraInfo>()> cameras;
    std::function<void(const devsel::CameraInfo &camera, const devsel::Capability &capability)> startCamera;
    std::function<void(bool on)> horRotate;
    std::function<void(bool on)> verRotate;
    std::function<QList<devsel::AudioDeviceInfo>()> mics;
    std::function<void(const devsel::AudioDeviceInfo &mic)> startMic;
    std::function<bool()> hasAudioPlayer;
    std::function<QString()> defaultSpeaker;
    // The test stream's volume only, never the system's.
    std::function<void(const QString &device, int volume)> setVolume;
    std::function<void(const QString &device, const QString &pcmFile)> playSound;
    std::function<void()> releaseCameraCapture;
    std::function<void()> releaseMicCapture;
    std::function<void()> releaseAudioPlayer;
    // Below 0 while the lines are not ready.
    std::function<int()> uploadLines;
    std::function<void(const devsel::RtmpServerPair &pair)> setRtmpServe;
    std::function<void(int fps)> setFrameRate;
    std::function<void(int index)> setCurServerIndex;
    std::function<void()> startVideoMix;
    std::function<void(const QString &category, const QJsonObject &extra)> sendRtmpLog;
    std::function<void(bool on)> setNoiseReduce;

    static DeviceSelectHooks &instance();
    static void reset();
};

class DeviceSelectDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceSelectDialog(QWidget *parent = nullptr);

    void refreshCameras();
    void refreshMics();
    void refreshSpeaker();
    // The capability a camera starts with (capture type for the default).
    static devsel::Capability chooseCapability(const QList<devsel::Capability> &capabilities, int captureType);
    static int captureTypeSetting();
    void setSuppressSelectedSignal(bool suppress) { m_suppressSelected = suppress; }
    int uploadLineTries() const { return m_uploadTries; }
    static constexpr int kMaxUploadLineTries = 30;

    QComboBox *cameraBox() const { return m_camera; }
    QComboBox *micBox() const { return m_mic; }
    QComboBox *countryBox() const { return m_country; }
    QComboBox *serverBox() const { return m_servers; }
    QCheckBox *vImageBox() const { return m_vImage; }
    QCheckBox *hImageBox() const { return m_hImage; }
    QProgressBar *levelBar() const { return m_level; }
    QSlider *volumeSlider() const { return m_volume; }
    QLabel *previewLabel() const { return m_preview; }
    QListWidget *speakerList() const { return m_speakers; }

signals:
    void deviceHasSelected();

public slots:
    void on_comboBox_mic_currentIndexChanged(int index);
    void on_comboBox_camera_currentIndexChanged(int index);
    void on_pushButton_confirm_clicked();
    void showCameraSouce(QImage image);
    void onUploadLines(QHash<QString, QList<devsel::RtmpServerPair>> servers);
    void on_comboBox_servers_currentIndexChanged(int index);
    void retryGetUploadline();
    void on_comboBoxCountry_currentIndexChanged(int index);
    void setAudioProgress(uint value, uint max);
    void on_checkBoxVImage_stateChanged(int arg1);
    void on_checkBoxHimage_stateChanged(int arg1);
    void on_pushButtonClose_clicked();
    void on_pushButtonRefresh_clicked();
    void onPushCheckTimerout();
    void on_checkBoxNoise_stateChanged(int arg1);
    void onSetVolumeSize(int value);

private:
    QComboBox *m_camera = nullptr;
    QComboBox *m_mic = nullptr;
    QComboBox *m_country = nullptr;
    QComboBox *m_servers = nullptr;
    QCheckBox *m_vImage = nullptr;
    QCheckBox *m_hImage = nullptr;
    QCheckBox *m_noise = nullptr;
    QListWidget *m_speakers = nullptr;
    QSlider *m_volume = nullptr;
    QProgressBar *m_level = nullptr;
    QLabel *m_preview = nullptr;
    QString m_cameraId;
    bool m_suppressSelected = false;
    QString m_defaultSpeaker;
    int m_uploadTries = 0;
    bool m_imageConnected = false;
    bool m_levelConnected = false;
};
