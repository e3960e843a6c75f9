#include "RtmpPublisher.h"

#include <QDebug>

namespace zor {
namespace publish {

RtmpPublisher::RtmpPublisher(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<RtmpServerPair>("RtmpServerPair");
    qRegisterMetaType<RtmpStatInfo>("RtmpStatInfo");
}

void RtmpPublisher::appendMetadata(const QList<UserDataPair> &data) { m_metadata += data; }

void RtmpPublisher::onServerChanged(const RtmpServerPair &server)
{
    m_server = server;
    qInfo() << "[media] publisher server kept (no RTMP upload in this build):" << server.s6 << server.s7;
}

void RtmpPublisher::setRtmpServe(const RtmpServerPair &server) { onServerChanged(server); }

int RtmpPublisher::getUploadLines()
{
    qInfo() << "[media] no upload lines: there is no RTMP upload in this build";
    return -1;
}

}  // namespace publish
}  // namespace zor
