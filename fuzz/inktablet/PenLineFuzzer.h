#pragma once
// Feeds arbitrary bytes, in chunks of varying size as a socket would, to the
// pen library's line reader and reads every line it gives as a device event;
// checks the reader's bound and that a point event holds only what its line
// could hold. Shared by the libFuzzer target and the test that replays the
// kept corpus.

#include <cstddef>
#include <cstdint>

namespace penfuzz {
void runLines(const uint8_t *data, size_t size);
}
