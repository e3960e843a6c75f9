// Server lines and framed bodies are outside bytes: parse every line of the
// input, feed each trailing parameter to a frame assembler, and check that a
// re-built line never carries a line break.
#include "IrcProtocol.h"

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
        const auto msg = parseLine(line);
        if (!msg)
            continue;
        if (msg->params.isEmpty())
            continue;
        const QByteArray text = msg->params.last();
        if (auto body = assembler.add(msg->nick, msg->param(0), text, now += 7)) {
            if (body->size() > kMaxBodyBytes && isFrame(text))
                std::abort();
        }
        const QByteArray rebuilt = buildLine(msg->command, msg->params.mid(0, msg->params.size() - 1), text);
        if (rebuilt.contains('\n') || rebuilt.contains('\r'))
            std::abort();
        for (const QByteArray &part : encodeBody(text, 200, 1))
            if (part.size() > 200 || part.contains('\n') || part.contains('\r'))
                std::abort();
    }
    return 0;
}
