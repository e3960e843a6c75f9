#pragma once

#include <cstddef>

namespace media {

// Buffers of at least this size (frames, board pictures, software-GL
// textures) get pages of their own that go back to the system when freed.
constexpr std::size_t kLargeBufferBytes = 1024 * 1024;

// Fixes the allocator's threshold for separately mapped buffers at
// kLargeBufferBytes. glibc otherwise raises it to the largest such buffer
// freed so far, after which the room's multi-megabyte pictures made at every
// join and every teacher leave are carved out of the main heap between
// long-lived small allocations, and the heap only ever grows. Idempotent.
void keepLargeBuffersOffHeap();

}  // namespace media
