#pragma once
// The RTMP publisher. There is no RTMP upload in this build: the publisher
// keeps what it is given, never publishes, and never has upload lines
// (getUploadLines() stays negative), so no caller takes a line for granted.

#include "MediaRecords.h"

#include <QList>
#include <QObject>

namespace zor {
namespace publish {

class RtmpPublisher : public QObject {
    Q_OBJECT
public:
    explicit RtmpPublisher(QObject *parent = nullptr);

    void appendMetadata(const QList<UserDataPair> &data);
    void onServerChanged(const RtmpServerPair &server);
    void setRtmpServe(const RtmpServerPair &server);
    // Negative while no upload lines are available: always, here.
    int getUploadLines();

    RtmpServerPair currentServer() const { return m_server; }
    QList<UserDataPair> metadata() const { return m_metadata; }

signals:
    void netstatChanged(const RtmpStatInfo &stat);
    void serverChangedAuto(RtmpServerPair pair);

private:
    RtmpServerPair m_server;
    QList<UserDataPair> m_metadata;
};

}  // namespace publish
}  // namespace zor
