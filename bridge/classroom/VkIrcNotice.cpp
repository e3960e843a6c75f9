#include "VkIrcNotice.h"

#include <QDebug>

namespace VkIrcNotice {
namespace {
Sender &sender()
{
    static Sender s;
    return s;
}
}  // namespace

void setSender(Sender s) { sender() = std::move(s); }
bool hasSender() { return static_cast<bool>(sender()); }

int sendToAllChannels(const QByteArray &notice)
{
    if (!sender()) {
        qWarning() << "[VkIrcNotice] no IRC session: notice not sent";
        return -1;
    }
    return sender()(notice);
}

}  // namespace VkIrcNotice
