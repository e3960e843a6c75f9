#pragma once
// The classroom's camera, microphone and speaker check. Cameras come from the
// engine wrapper, microphones and speakers from the publish manager's capture
// and player. It shows the camera picture, a 45-bar microphone level and
// plays a test sound on the chosen speaker; OK stores the chosen camera and
// speaker under the user's "HKEY_CURRENT_USER\Software\zorkx-stu" key.
//
// setting.ini [devices] autoAccept=true accepts the dialog as soon as it runs
// (unattended runs; logged).

#include "RgbFrame.h"

#include <MediaRecords.h>

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QVector>

#include <atomic>

class DeviceComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;

class MediaDeviceSetDialog : public QDialog {
    Q_OBJECT
public:
    using UploadLines = QHash<QString, QList<zor::publish::RtmpServerPair>>;
    static const char *registryKey() { return "HKEY_CURRENT_USER\\Software\\zorkx-stu"; }
    static constexpr int kBars = 45;
    static constexpr int kOpeningVolume = 35;
    // The publisher is asked for its upload lines at most this often, a
    // second apart, before the dialog gives up.
    static constexpr int kUploadLineAttempts = 10;

    explicit MediaDeviceSetDialog(QWidget *parent = nullptr);
    ~MediaDeviceSetDialog() override;

    // Centres the dialog over the main window's area left of its right
    // column, refills the speakers and runs it modally.
    int execCentered();
    void initCameraList();
    void initMicList();
    void initSpeakerList();

    // For tests and the screenshots.
    DeviceComboBox *cameraBox() const { return m_comboCamera; }
    DeviceComboBox *micBox() const { return m_comboMic; }
    DeviceComboBox *speakerBox() const { return m_comboSpeaker; }
    QSlider *volumeSlider() const { return m_slider; }
    QLabel *preview() const { return m_headImg; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *checkButton() const { return m_check; }
    QPushButton *closeButton() const { return m_close; }
    int litBars() const;
    int selectedSpeaker() const { return m_selectedSpeaker; }
    bool speakerListReady() const { return m_speakerReady.load(); }
    UploadLines uploadLines() const { return m_uploadLines; }
    int uploadLineAttempts() const { return m_uploadLineAttempts; }
    QTimer *uploadLineRetryTimer() const { return m_uploadLineRetry; }

signals:
    void ioDevicesChanged(QString camera, QString speaker, QString microphone);
    void deviceHasSelected(QString camera, QString speaker, QString microphone);

public slots:
    void onCameraIndexChanged(int index);
    void onMicIndexChanged(int index);
    void onSpeakerIndexChanged(int index);
    void onSetVolumeSize(int value);
    void onSetAudioProgress(uint value, uint max);
    void onShowCameraData(RgbFrame frame, int uid);
    void onShowCameraSouce(QImage image);
    void onCameraVerStateChanged(int state);
    void onCameraHorStateChanged(int state);
    void onMicStatusError(bool isError);
    void onOkClicked();
    void onCloseClicked();
    void onHelpClicked();
    void onRefreshClicked();
    void onUploadLines(UploadLines servers);
    void onRetryGetUploadline();

private:
    void initUi();
    void showPreview(const QImage &rgb);
    void restartMicrophone();
    void askUploadLines();
    QStringList cameraNames() const;
    void storeValue(const QString &name, const QString &value);
    QString storedValue(const QString &name) const;

    QWidget *m_frame = nullptr;
    QPushButton *m_close = nullptr;
    DeviceComboBox *m_comboCamera = nullptr;
    DeviceComboBox *m_comboMic = nullptr;
    DeviceComboBox *m_comboSpeaker = nullptr;
    QLabel *m_headImg = nullptr;
    QCheckBox *m_checkVer = nullptr;
    QCheckBox *m_checkHor = nullptr;
    QWidget *m_micVolume = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_help = nullptr;

    QVector<QLabel *> m_redBars;
    UploadLines m_uploadLines;
    QTimer *m_uploadLineRetry = nullptr;
    int m_uploadLineAttempts = 0;
    QList<zor::capture::AudioDeviceInfo> m_mics;
    QList<zor::player::SpeakerDeviceInfo> m_speakers;
    int m_selectedSpeaker = 0;
    std::atomic<bool> m_speakerReady{false};
};
