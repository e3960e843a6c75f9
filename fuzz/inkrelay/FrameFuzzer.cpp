#include "FrameFuzzer.h"

#include "InkWire.h"

#include <QtEndian>

#include <cstdlib>

namespace inkfuzz {

// Byte 0 picks the chunk size (1..256); the rest is the stream.
void runFrames(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const size_t chunk = size_t(data[0]) + 1;
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    inkwire::FrameReader reader;
    inkwire::Frame frame;
    for (int at = 0; at < stream.size() && !reader.failed(); at += int(chunk)) {
        reader.append(stream.mid(at, int(chunk)));
        while (reader.next(frame)) {
            // What was accepted must survive a write and a second read.
            const QByteArray again = inkwire::encodeFrame(frame);
            if (again.size() < 5 || qFromBigEndian<quint32>(again.constData()) != quint32(again.size() - 4))
                std::abort();
            inkwire::Frame back;
            if (!inkwire::decodeBody(again.mid(4), back) || inkwire::encodeFrame(back) != again)
                std::abort();
        }
        // Nothing beyond one frame and one chunk is ever held.
        if (quint32(reader.buffered()) > inkwire::kMaxFrameBytes + 4 + chunk)
            std::abort();
    }
}

}  // namespace inkfuzz
