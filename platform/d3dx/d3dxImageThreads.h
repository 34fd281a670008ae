// Work sharing for the image functions: a range of independent items (rows
// of pixels, rows of blocks) split among worker threads, one per core.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace d3dx {

// A long image job's link to whoever started it, shared by every thread of
// the job: the starter may stop it (a job that no one waits for any more
// ends at its next row of blocks, with nothing made) and may read how far
// it got, for a progress bar.
struct ImageWork {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> blocksDone{0};  // 4x4 blocks compressed so far

    bool stopped() const { return stop.load(std::memory_order_relaxed); }
};

// Calls body(first, last) for consecutive chunks of `chunk` items covering
// [0, count), on up to `threads` threads (0: one per core) including the
// caller, and returns when all are done. Fewer threads start when each would
// get less than `itemsPerThread` items; small ranges run on the caller alone.
// The body must be safe to run concurrently on disjoint chunks.
void parallelFor(std::size_t count, std::size_t chunk, std::size_t itemsPerThread,
                 const std::function<void(std::size_t first, std::size_t last)>& body, unsigned threads = 0);

}  // namespace d3dx
