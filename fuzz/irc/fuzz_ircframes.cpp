// Framed bodies from many senders: each input line is "<sender> <target>
// <text>". Besides not crashing, the assembler must keep its bounds (partial
// bodies per sender, in total, partial bytes) and never hand out more than a
// body's largest size.
#include "IrcProtocol.h"

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zor::irc;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    FrameAssembler assembler;
    qint64 now = 0;
    for (const QByteArray &line : input.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        const QByteArray text = line.mid(parts.at(0).size() + parts.at(1).size() + 2);
        // The first byte of the sender also moves the clock (expiry).
        now += parts.at(0).isEmpty() ? 1 : (uchar(parts.at(0).at(0)) % 16) * 5000;
        const auto body = assembler.add(QString::fromUtf8(parts.at(0)), parts.at(1), text, now);
        if (body && isFrame(text) && body->size() > kMaxBodyBytes)
            std::abort();
        if (assembler.pendingCount() > FrameAssembler::kMaxPending
            || assembler.pendingBytes() > FrameAssembler::kMaxPendingBytes || assembler.pendingBytes() < 0)
            std::abort();
    }
    assembler.clear();
    if (assembler.pendingBytes() != 0)
        std::abort();
    return 0;
}
