#pragma once
// The strip of controls at the top right of the classroom: log upload, eye
// protection, refresh, device status, settings, minimise and close with the
// leave confirmation.

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ManualHelpDialog;
class QLabel;
class QProcess;
class QPushButton;
class PixmapButton;
class QSwitchButton;

class TopSettingWidget : public QWidget {
    Q_OBJECT
public:
    explicit TopSettingWidget(QWidget *parent = nullptr);
    ~TopSettingWidget() override;

    void setEyeSwitchOn();

    // Answer of the leave question (StyledMessageBox results: 1 closed, 2
    // "取消", 4 "确定"); tests replace it.
    static std::function<int()> &askLeave();
    // The leave itself, 1000 ms after the leave request; tests replace it.
    static std::function<void()> &leaveRoom();
    // The uploader program, by absolute path (tests point it elsewhere).
    static QString &uploaderProgram();
    // The argument object handed to the uploader.
    static QJsonObject uploaderArgument(const QJsonValue &reply);

    QLabel *deviceLabel() const { return m_labelInfo; }
    QPushButton *uploadButton() const { return m_manualHelpBtn; }
    QSwitchButton *eyeSwitch() const { return m_horiSwitch; }
    PixmapButton *closeButton() const { return m_closeBtn; }
    PixmapButton *minimizeButton() const { return m_minimizeBtn; }
    QProcess *uploader() const { return m_uploader; }
    // Made with the top bar and never shown by it.
    ManualHelpDialog *helpDialog() const;
    // Lock mode (the constructor applies Utils::lockMode): on, the minimise
    // button goes; off, it comes back. The classroom window is kept above
    // other windows either way.
    void processLockMode(bool lockMode);

signals:
    void closeSignal();
    void sendLog(QString logType);
    void sigRefresh();

public slots:
    void onClose();
    void onManualHelpClicked();
    void onMinimize();
    void onSetting();
    void audioVolumeChanged(uint value, uint max);
    void generateRecordResult(bool index);
    void onHoriSwitchToggled(bool bChecked);
    void onUploadInfoResult(bool stat, QJsonValue jsonValue, QString errMsg);
    void updataLabelColor(int status);
    void on_pushButton_clicked(bool checked);
    void onUploadTurnPageCountResult(bool stat, QJsonValue jsonValue, QString errMsg);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void requestUploadInfo();
    void startUploader(const QString &arg);
    void uploadTurnPageCount(int markId, int count);
    void writeEyeModelConfig(bool on);
    static void setButtonPixmap(PixmapButton *button, const QPixmap &pixmap);
    static QWidget *toastParent();

    QPushButton *m_manualHelpBtn = nullptr;
    QPointer<ManualHelpDialog> m_helpDialog;
    QSwitchButton *m_horiSwitch = nullptr;
    QPushButton *m_refreshBtn = nullptr;
    QLabel *m_labelInfo = nullptr;
    PixmapButton *m_settingBtn = nullptr;
    PixmapButton *m_minimizeBtn = nullptr;
    PixmapButton *m_closeBtn = nullptr;
    // No parent: it outlives a refresh of the bar; its pid is registered so
    // the classroom's end stops it.
    QProcess *m_uploader = nullptr;
    qint64 m_uploaderPid = 0;
};
