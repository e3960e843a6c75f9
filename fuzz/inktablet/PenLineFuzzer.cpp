#include "PenLineFuzzer.h"

#include "PenLine.h"

#include <cstdlib>

void penfuzz::runLines(const uint8_t *data, size_t size)
{
    inkt::PenLineReader reader;
    size_t at = 0;
    size_t chunk = 1;
    QByteArray line;
    while (at < size) {
        const size_t n = qMin(chunk, size - at);
        reader.append(QByteArray(reinterpret_cast<const char *>(data) + at, int(n)));
        at += n;
        chunk = chunk * 3 % 1021 + 1;
        while (reader.next(line)) {
            if (line.size() > inkt::kMaxLineBytes || line.contains('\n'))
                std::abort();
            const inkt::PenLine event = inkt::parsePenLine(line);
            // "[1,2]," is the least a point takes on its line.
            if (event.kind == inkt::PenLine::Points && event.points.size() * 5 > line.size())
                std::abort();
            if (event.kind == inkt::PenLine::Size && (event.width < 0 || event.height < 0))
                std::abort();
            if (event.kind == inkt::PenLine::Invalid && event.error.isEmpty())
                std::abort();
        }
    }
    reader.takeDropped();
}
