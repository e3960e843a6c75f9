#pragma once
// Feeds arbitrary bytes, as a sequence of packets, to the packet decoder and
// the page store's storing, routing, undo and redo. Shared by the libFuzzer
// target and the test that replays the kept corpus.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace wbfuzz {

// What a run did: packets read, records routed to the pages and to the note
// boards (with the role), packets dropped as malformed, and every stored
// page as "key: own strokes/elements, other strokes/elements, undone, undo
// count" with the element ids.
struct Outcome {
    int packets = 0;
    QStringList routed;   // "page <role> <action>" or "note <role> <action>"
    int dropped = 0;
    QStringList pages;
};

Outcome runPackets(const uint8_t *data, size_t size);

}  // namespace wbfuzz
