#pragma once
// The one thing the bridge needs of the classroom's IRC session: sending a
// notice to every channel. The program sets the sender when the session
// exists; until then sending fails (non-zero) instead of pretending.

#include <QByteArray>
#include <functional>

namespace VkIrcNotice {

// Returns 0 on success, like the session's own call.
using Sender = std::function<int(const QByteArray &)>;

void setSender(Sender sender);
bool hasSender();
int sendToAllChannels(const QByteArray &notice);

}  // namespace VkIrcNotice
