#pragma once
// Feeds arbitrary bytes to the scribble link's frame reader in chunks of
// varying size, as a socket would, and checks that every frame it accepts
// is written back to the same bytes. Shared by the libFuzzer target and the
// test that replays the kept corpus.

#include <cstddef>
#include <cstdint>

namespace inkfuzz {
void runFrames(const uint8_t *data, size_t size);
}
