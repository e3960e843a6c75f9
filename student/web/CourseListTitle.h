#pragma once
// Title bar of the main web window: menu, device check and log upload next
// to the window buttons. The upload asks the service for the upload
// configuration and hands it, with the log's place and the user's id, to
// the uploader program on its standard input.

#include "TitleBaseWidget.h"

#include <QJsonObject>
#include <QJsonValue>
#include <memory>

class QLabel;
class QProcess;

class CourseListTitle : public TitleBaseWidget {
    Q_OBJECT
public:
    explicit CourseListTitle(QWidget *parent = nullptr);
    ~CourseListTitle() override;

    void setUploadButtonVisible(bool visible);

    // The uploader's input: {data, logName, logPath, markId}.
    static QJsonObject uploaderInput(const QJsonValue &reply);
    // <application folder>/KXUploader.
    static QString uploaderPath();
    QProcess *uploaderProcess() const { return m_uploader.get(); }
    QPushButton *uploadButton() const { return m_uploadButton; }

signals:
    void vk_sig_minWindow();
    void vk_sig_maxWindow();
    void vk_sig_closeWindow();
    void vk_sig_refresh();
    void vk_sig_deviceMonitor();

public slots:
    void onUploadLog();

private slots:
    void onRefresh();
    void onShowMenu();
    void onDevevSelectDialg();
    void onUploadInfoResult(bool stat, QJsonValue jsonValue, QString errMsg);

private:
    QLabel *m_appTitle = nullptr;
    QPushButton *m_menuButton = nullptr;
    QPushButton *m_detectButton = nullptr;
    QPushButton *m_uploadButton = nullptr;
    std::unique_ptr<QProcess> m_uploader;
};
