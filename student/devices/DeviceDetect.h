#pragma once
// The student program's camera, microphone and speaker check: a mirrored
// camera preview, a 45-bar microphone level and a test sound on the chosen
// speaker. "确定设备" stores the speaker's name under the user's
// "HKEY_CURRENT_USER\Software\Zor1v1-stu" key (the classroom keeps its own).
// The opener creates it, calls initSpeaker, runs exec() and destroys it.

#include <MediaRecords.h>

#include <QDialog>
#include <QList>
#include <QPointer>

#include <atomic>

class DeviceComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class VolumeLabel;

namespace zor {
namespace capture {
class CameraCapture;
class MicCapture;
}  // namespace capture
namespace player {
class AudioPlayer;
}
}  // namespace zor

class DeviceDetect : public QDialog {
    Q_OBJECT
public:
    static const char *registryKey() { return "HKEY_CURRENT_USER\\Software\\Zor1v1-stu"; }
    static constexpr int kOpeningVolume = 35;

    explicit DeviceDetect(QWidget *parent = nullptr);
    ~DeviceDetect() override;

    void initSpeaker();
    void startCameraCapture(int index);
    void startMicCapture(int index);

    DeviceComboBox *cameraBox() const { return m_cameraBox; }
    DeviceComboBox *micBox() const { return m_micBox; }
    DeviceComboBox *speakerBox() const { return m_speakerBox; }
    VolumeLabel *levelBar() const { return m_level; }
    QLabel *preview() const { return m_head; }
    QSlider *volumeSlider() const { return m_slider; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *closeButton() const { return m_close; }
    zor::capture::CameraCapture *cameraCapture() const { return m_camera; }
    int chosenSpeaker() const { return m_chosenSpeaker.load(); }
    int cameraType() const { return m_cameraType; }

public slots:
    void onImageAvailable(QImage image);
    void onCameraIndexChanged(int index);
    void onAudioVolumeChanged(int val, int max);
    void onAudioIndexChanged(int index);
    void onSpeakerIndexChanged(int index);
    void onSetVolumeSize(int value);
    void onVStateChanged(int state);
    void onHStateChanged(int state);
    void onSaveClicked();
    void onCloseClicked();
    void onRefrashClicked();
    void initUI();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void createCameraCapture();
    void initCameraCombox();
    void createMicCapture();
    void initMicCombox();
    void fillSpeakerCombox();
    void stopAllDevices();
    int readCameraType() const;

    QLabel *m_head = nullptr;
    QCheckBox *m_checkV = nullptr;
    QCheckBox *m_checkH = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_refresh = nullptr;
    QPointer<VolumeLabel> m_level;

    zor::capture::CameraCapture *m_camera = nullptr;
    int m_cameraType = 4;
    QList<zor::capture::CameraInfo> m_cameras;
    DeviceComboBox *m_cameraBox = nullptr;
    zor::capture::MicCapture *m_mic = nullptr;
    QList<zor::capture::AudioDeviceInfo> m_mics;
    DeviceComboBox *m_micBox = nullptr;
    zor::player::AudioPlayer *m_player = nullptr;
    QList<zor::player::SpeakerDeviceInfo> m_speakers;
    DeviceComboBox *m_speakerBox = nullptr;
    std::atomic<bool> m_speakerTest{false};
    std::atomic<int> m_chosenSpeaker{0};
};
