#pragma once
// Choice of the RTMP publisher's upload server from radio buttons; follows
// the publisher's own server changes. Each button carries its server as the
// dynamic property "server" and "<sixth> <seventh>" as its text. Manual
// choices count only once the first automatic change has been applied.

#include <MediaRecords.h>

#include <QDialog>
#include <QList>

class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

class ServersSelectDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServersSelectDialog(QWidget *parent = nullptr);

    // Adds one server's radio button at the end of the list.
    QRadioButton *addServer(const zor::publish::RtmpServerPair &server);
    QList<QRadioButton *> radioButtons() const { return m_buttons; }
    zor::publish::RtmpServerPair currentServer() const { return m_current; }
    bool isInitialised() const { return m_initialised; }

    static QString lineText(const zor::publish::RtmpServerPair &pair);

public slots:
    void serverChangedAuto(zor::publish::RtmpServerPair pair);
    void radioButtonChecked(bool index);
    void on_pushButtonConfirm_clicked();
    void on_pushButton_clicked();

private:
    QList<QRadioButton *> m_buttons;
    // Declared with the buttons; nothing fills it.
    QList<QRadioButton *> m_other;
    zor::publish::RtmpServerPair m_current;
    bool m_initialised = false;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_list = nullptr;
};
