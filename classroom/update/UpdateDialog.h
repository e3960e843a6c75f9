#pragma once
// The classroom's update progress dialog: downloads either the signed file
// list of a fast update (and runs the update worker) or the full package,
// which is verified and unpacked as the student updater does, never run; then
// hands over to the new build through startsetting.ini.

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QToolButton;
class UpdateThread;

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(QWidget *parent = nullptr);
    ~UpdateDialog() override;

    void setVersionInfo(const QString &version, const QString &note, const QString &downloadUrl,
                        const QString &stampedUrl);
    QString buildFastBaseUrl() const;
    int resultCode() const { return m_result; }
    QString fastBaseUrl() const { return m_fastBase; }
    QString targetFolderName() const;
    QString listUrl() const;

    QProgressBar *progressBar() const { return m_progress; }
    QLabel *updateLabel() const { return m_updateLabel; }

public slots:
    void startDownLoad();
    void startFastDownLoad();
    void onCancel();
    void onClose();
    void onDownloadByHand();
    void updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes);
    void setupFile();
    void setupFileFast();
    void onResult(bool success, const QString &err);
    void onFastResult(bool success);
    void onFastUpdateRes(bool stat, int err);
    void updateStartSetting(const QString &dirPath);
    void writeSetting(const QString &filePath, const QString &setting);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void failFull(const QString &title, const QString &text);
    // False, after telling the user, when the private download folder
    // cannot be made.
    bool haveDownloadFolder();
    QString listPath() const;

    QPoint m_press;
    QString m_localPackage;
    QString m_localManifest;
    QString m_newVersion, m_note, m_downloadUrl, m_stampedUrl;
    int m_result = 0;
    QString m_fastBase;
    int m_packageStage = 0;   // 0 package, 1 its manifest
    UpdateThread *m_worker = nullptr;

    QToolButton *m_closeBtn = nullptr;
    QLabel *m_currentVersion = nullptr;
    QLabel *m_newVersionLabel = nullptr;
    QTextBrowser *m_contents = nullptr;
    QLabel *m_updateLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_byHand = nullptr;
    QPushButton *m_cancel = nullptr;
};
