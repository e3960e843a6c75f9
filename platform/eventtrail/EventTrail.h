#pragma once
// Usage tracking through a tracking process: this same executable started in
// a second role. The main process sends the common record and the events over
// a local socket; the tracking process appends them as JSON lines to
// <home>/zor_kx_student/logs/track_events.jsonl.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// The payload of a key or click event.
struct KeyEventEnity {
    QString name;
    QString value;
    QString detail;
};
Q_DECLARE_METATYPE(KeyEventEnity)

namespace track {

// 0: the main process; 1: the tracking process, which must call InitTrack.
enum ProcessTyep { PROCESS_MAIN = 0, PROCESS_TRACK = 1 };

// Fields common to the events that follow (see SetTrackPP).
struct TrackPP {
    QString platform;      // "PC"
    QString userId;
    QString userNumber;    // decimal text
    QString client;        // "stu_pc"
    QString reserved1;
    QString appVersion;
    QString osVersion;     // name of the Windows version enumerator
    int flag = 0;
    QString reserved2;
    QString reserved3;
};

struct TrackEvent {
    int reserved = 0;
    int kind = 0;          // 0 click, 1 key event
    uint time = 0;         // seconds since 1970
    QVariant payload;      // KeyEventEnity
};

class IPCCallback {
public:
    virtual ~IPCCallback() = default;
    // The link to the tracking process is up (true) or lost (false).
    virtual void onTrackConnected(bool connected) = 0;
    virtual void onTrackNotify(int value) = 0;
};

ProcessTyep TrackGetProcessType(const QStringList &arguments);
// In the tracking process: connect to the main process and open the events
// file. False when either fails (the process then ends).
bool InitTrack();
// Starts the tracking process as a child of this one. `arguments` are the
// caller's own; they are not passed on (they may hold credentials).
void StartTrackProcess(const QStringList &arguments, IPCCallback *callback);
void SetTrackPP(TrackPP pp);
// Events pushed before the tracking process is connected are queued.
void TrackPush(TrackEvent event);
// Pushes one event (kind 0 click, 1 key event) stamped with the current time.
void pushKeyEvent(int kind, const QString &name, const QString &value = QString(),
                  const QString &detail = QString());

// Helpers of this implementation.
const char *trackRoleArgument();
QString eventsFilePath();
qint64 trackProcessId();          // 0 when none runs
void StopTrackProcess();
KeyEventEnity makeKeyEvent(const QString &name, const QString &value = QString(),
                           const QString &detail = QString());

}  // namespace track
