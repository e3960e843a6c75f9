#include "EventTrail.h"

#include "TrackLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QStandardPaths>

namespace track {

namespace {
const char kRoleArgument[] = "--zor-track-process";

QJsonObject ppToJson(const TrackPP &pp)
{
    return QJsonObject{
        {"platform", pp.platform}, {"userId", pp.userId}, {"userNumber", pp.userNumber},
        {"client", pp.client}, {"reserved1", pp.reserved1}, {"appVersion", pp.appVersion},
        {"osVersion", pp.osVersion}, {"flag", pp.flag}, {"reserved2", pp.reserved2},
        {"reserved3", pp.reserved3},
    };
}

int registerTypes()
{
    return qRegisterMetaType<KeyEventEnity>("KeyEventEnity");
}
const int g_registered = registerTypes();
}  // namespace

const char *trackRoleArgument() { return kRoleArgument; }

QString eventsFilePath()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (home.isEmpty())
        return QString();
    return home + "/zor_kx_student/logs/track_events.jsonl";
}

KeyEventEnity makeKeyEvent(const QString &name, const QString &value, const QString &detail)
{
    return KeyEventEnity{name, value, detail};
}

ProcessTyep TrackGetProcessType(const QStringList &arguments)
{
    return arguments.contains(QLatin1String(kRoleArgument)) ? PROCESS_TRACK : PROCESS_MAIN;
}

bool InitTrack()
{
    Q_UNUSED(g_registered);
    return TrackClient::instance()->init(QCoreApplication::arguments());
}

void StartTrackProcess(const QStringList &arguments, IPCCallback *callback)
{
    Q_UNUSED(arguments);
    TrackHost::instance()->start(callback);
}

void SetTrackPP(TrackPP pp)
{
    TrackHost::instance()->send(QJsonObject{{"msg", "pp"}, {"pp", ppToJson(pp)}});
}

void TrackPush(TrackEvent event)
{
    const KeyEventEnity key = event.payload.value<KeyEventEnity>();
    TrackHost::instance()->send(QJsonObject{
        {"msg", "event"}, {"reserved", event.reserved}, {"kind", event.kind},
        {"time", qint64(event.time)}, {"name", key.name}, {"value", key.value}, {"detail", key.detail},
    });
}

void pushKeyEvent(int kind, const QString &name, const QString &value, const QString &detail)
{
    TrackEvent e;
    e.kind = kind;
    e.time = QDateTime::currentDateTime().toTime_t();
    e.payload = QVariant::fromValue(makeKeyEvent(name, value, detail));
    TrackPush(e);
}

qint64 trackProcessId() { return TrackHost::instance()->processId(); }

void StopTrackProcess() { TrackHost::instance()->stop(); }

}  // namespace track
