// SEAMS (see StartupSeams.h): replaced by the start parameter reader, the
// control-channel client and the enter-room request.

#include "StartupSeams.h"

#include "EntryArguments.h"
#include "SecretMask.h"
#include "SingleApp.h"
#include "StuMainWindow.h"
#include "Utils.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace StartupSeams {

void connectEnterRoomResult(StuMainWindow *window)
{
    Q_UNUSED(window);
    qDebug() << "[seam] no enter-room presenter in this build: nothing connected";
}

}  // namespace StartupSeams

// SEAM: reads the start parameter from its source (the one real argument,
// else data.json in the current directory) and fails only when there is none.
// Storing its keys comes with the start parameter reader.
bool SingleApp::parseCommandLine()
{
    const QStringList args = arguments();
    qDebug() << "bool __thiscall SingleApp::parseCommandLine(void)" << "commandLine arg is" << args.size();
    const QStringList real = EntryArguments::realArguments(args);
    QByteArray param;
    if (real.size() == 1) {
        param = real.first().toUtf8();
    } else {
        QFile file(QStringLiteral("data.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "Could not open data json";
            return false;
        }
        param = file.readAll();
    }
    qDebug().noquote() << "Param is:" << QString::fromUtf8(zor::log::maskSecretsInJson(param));
    const QJsonObject o = QJsonDocument::fromJson(param).object();
    setStartParamVersion(o.value(QStringLiteral("version")).toString());
    if (trackReady())
        setTrackInfo();
    return true;
}

// SEAM: without the control channel no leave message can be sent.
void SingleApp::leaveRoom(const QJsonObject &extra)
{
    Q_UNUSED(extra);
    qDebug() << "[seam] no control channel: leave message not sent";
    qDebug() << "Exit from top setting";
    unlock();
    Utils::clearProcess();
}

void SingleApp::onEnterRoomResult(bool state, const QString &msg)
{
    qDebug() << "void __thiscall SingleApp::onEnterRoomResult(bool,const class QString &)" << state << msg;
    if (!state)
        Utils::clearProcess();
}

// SEAM: the enter-room request is not part of this build; no result follows.
void SingleApp::startEnterRoom()
{
    qDebug() << "startEnterRoom()";
    qDebug() << "[seam] no enter-room presenter in this build: the room is not entered";
}

// SEAM: without the control channel {"type":"enterRoom"} goes nowhere.
void SingleApp::sendEnterRoomMessage()
{
    qDebug() << "[seam] no control channel: enterRoom message not sent";
}
