#pragma once
// A small menu of three buttons: media settings, tablet settings and server
// change (which does nothing).

#include <QWidget>

class QPushButton;

class SettingList : public QWidget {
    Q_OBJECT
public:
    explicit SettingList(QWidget *parent = nullptr);

    QPushButton *mediaSettingButton() const { return m_media; }
    QPushButton *handwriteButton() const { return m_handwrite; }
    QPushButton *changeServerButton() const { return m_changeServer; }

signals:
    void sendLog(QString logType);

public slots:
    void on_pushButtonMediaSetting_clicked();
    void on_pushButtonHandwrite_clicked();
    void on_pushButtonChangeServer_clicked();

private:
    QPushButton *m_media = nullptr;
    QPushButton *m_handwrite = nullptr;
    QPushButton *m_changeServer = nullptr;
};
