#pragma once
// A scribble worker of a test's own (the program has one; a test needs
// several) with spies on its signals, and the set-up record of a login to
// the development service's relay. Header only: for tests that link the
// worker (zor_inkrelay).

#include "InkRelay.h"
#include "InkWire.h"

#include <QSignalSpy>

namespace zortest {

class TestWorker : public InkRelaySdk::InkRelay {
public:
    TestWorker()
        : states(this, &InkRelay::connectedState), kicks(this, &InkRelay::kickOut),
          live(this, &InkRelay::serverBodyReady), replays(this, &InkRelay::scribbleData)
    {
    }
    int lastState() const { return states.isEmpty() ? -1 : states.last().at(0).toInt(); }
    PacketContent livePacket(int i) const { return live.at(i).at(0).value<PacketContent>(); }
    PacketContent replayPacket(int i) const { return replays.at(i).at(0).value<PacketContent>(); }
    int replayType(int i) const { return replays.at(i).at(1).toInt(); }
    QSignalSpy states, kicks, live, replays;
};

// A login of `user` to lesson `plan`, signed with the relay's secret.
inline InkRelaySdk::InkRelay::BaseInfo relayLogin(const QString &user, const QString &secret, const QString &plan,
                                                   const QString &teacher)
{
    InkRelaySdk::InkRelay::BaseInfo info;
    info.userId = user;
    info.liveId = plan;
    info.planUserId = plan + user;
    info.teacherId = teacher;
    info.signature = inkwire::signature(plan, user, secret);
    info.version = "1.6.8";
    return info;
}

}  // namespace zortest
