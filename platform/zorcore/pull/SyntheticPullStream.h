#pragma once
// A player that plays a script instead of a stream: frames, stalls and an
// end, each after its delay from the previous step. It remembers every call
// so callers can be checked against the order and values they used.

#include "PullStream.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace zor {
namespace pull {

class SyntheticPullStream : public PullStream {
    Q_OBJECT
public:
    struct Step {
        enum Kind { Frame, Stall, End } kind = Frame;
        int delayMs = 0;
        QImage frame;      // Frame
        float position = 0;  // Frame: reported progress
    };

    explicit SyntheticPullStream(QObject *parent = nullptr);

    // Played from the start on every playFile with an accepted address.
    void setScript(const QList<Step> &steps, int durationSeconds);

    // Each call as "name(args)", in order.
    QStringList calls;

    bool login(const LoginInfo &info) override;
    bool logout() override;
    void enableCutImage(bool on) override;
    bool enablePrint(bool on) override;
    bool playFile(const QString &url, int seconds) override;
    bool speedPlay(int code) override;
    bool skip(float seconds) override;
    bool pauseOrPlay() override;
    bool setVolume(float volume) override;
    bool stop() override;

    // Drive the signals directly.
    void sendFrame(const QImage &frame) { deliverFrame(frame); }

private:
    void runStep();

    QList<Step> m_steps;
    int m_duration = 0;
    int m_next = 0;
    QTimer m_timer;
};

}  // namespace pull
}  // namespace zor
