#pragma once
// Class-code entry: four one-character boxes; a valid code returns an access
// token and the lesson's ids, and the classroom starts. Wrong codes are
// answered with a lock time, counted down on the enter button by the wall
// clock.

#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ZorSubProcess;

class QCiperAuthWindow : public QWidget {
    Q_OBJECT
public:
    explicit QCiperAuthWindow(QWidget *parent = nullptr);

    void showForEntry();
    QLineEdit *codeBox(int i) const { return m_boxes[i]; }
    QPushButton *enterButton() const { return m_enter; }
    QLabel *messageLabel() const { return m_message; }
    ZorSubProcess *starter() const { return m_starter; }
    bool locked() const;

    // Milliseconds since the epoch; tests stand a clock in.
    static void setClock(std::function<qint64()> clock);

    static const QString kNormalStyle;
    static const QString kRefusedStyle;

signals:
    void windowSwitchAccount();
    void windowCancelAuth();
    void activeCiperWindow(bool visible);

public slots:
    void onTextChanged(const QString &text);
    void onWindowCiperAuth();
    void onCiperAuthResponse(bool result, const QJsonValue &value, const QString &err);
    void onCiperLockedResponse(bool result, const QJsonValue &value, const QString &err);
    void onLoginError(int errCode, const QString &error);
    void onRequestResult(int ret, ushort mark, const QJsonObject &data);
    void onUpdateQuoToken(const QByteArray &token);
    void onUpdateChronoGraph();
    void onActiveWindow(bool visible);

private:
    void resetCodeBoxes();
    void startLock(int seconds);
    bool allFilled() const;

    QLineEdit *m_boxes[4] = {};
    QLabel *m_message = nullptr;
    QPushButton *m_enter = nullptr;
    ZorSubProcess *m_starter = nullptr;
    QTimer *m_lockTimer = nullptr;
    qint64 m_lockStartMs = 0;
    int m_lockSeconds = 0;
};
