#pragma once
// Feeds arbitrary bytes, as a sequence of packets, to the packet decoder and
// the page store's storing, routing, undo and redo. Shared by the libFuzzer
// target and the test that replays the kept corpus.

#include <cstddef>
#include <cstdint>

namespace wbfuzz {
void runPackets(const uint8_t *data, size_t size);
}
