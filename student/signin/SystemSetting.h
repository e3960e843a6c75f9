#pragma once
// Settings dialog: the folder for photographed notes, restoring replay
// progress, and automatic download of updates.

#include "CustomDialogBase.h"

#include <functional>

class QCheckBox;
class QLineEdit;

class SystemSetting : public CustomDialogBase {
    Q_OBJECT
public:
    explicit SystemSetting(QWidget *parent = nullptr);

    QLineEdit *pathBox() const { return m_path; }
    QCheckBox *playRestoreBox() const { return m_playRestore; }
    QCheckBox *autoDownloadBox() const { return m_autoDownload; }

    static QString photoFolderName();   // "/笔记拍照"
    // The folder chooser (caption, start folder); empty when cancelled.
    // Tests stand one in.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &start)>;
    static void setFolderChooser(FolderChooser chooser);

signals:
    void lockEnabled(bool enabled);

public slots:
    void onLock();
    void onBrower();
    void onLocationDesktop();
    void onLocationDoc();
    void onLockReturnPressed();
    void onSetHighDPI(bool enable);
    void onSetOpenGL(bool enable);
    void onSetCaptureMethod(bool enable);
    void onSetCache(bool enable);
    void onSetAutoUpdate(bool enable);
    void onOk();
    void onCancel();
    void delayRestart();

private:
    QLineEdit *m_path = nullptr;
    QCheckBox *m_playRestore = nullptr;
    QCheckBox *m_autoDownload = nullptr;
};
