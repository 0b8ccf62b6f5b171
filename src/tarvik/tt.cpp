/*
 * Holds a power-of-two array of two-entry buckets, indexed by the key's low bits through mask.
 * Resize only records the size and drops any memory. Clear allocates when the held memory does not
 * match count, then empties every bucket, so Clear must run before any Probe, Store or Prefetch.
 * Probe checks the deep slot before the recent one.
 */
#include "tt.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace tarvik {

namespace {
constexpr size_t LargePageBytes = 2 * 1024 * 1024;
}  // namespace

void TranspositionTable::Release::operator()(void* p) const { std::free(p); }

void TranspositionTable::Resize(size_t mb) {
    mb = std::clamp<size_t>(mb, 1, 4096);
    count = 1;
    while (count * 2 * sizeof(Bucket) <= mb * 1024 * 1024) count *= 2;
    buckets.reset();
    allocated = 0;
    // Works as a modulus only because count is a power of two.
    mask = count - 1;
    megabytes = mb;
}

void TranspositionTable::Clear() {
    if (allocated != count) {
        const size_t bytes = std::max(count * sizeof(Bucket), LargePageBytes);
        void* memory = std::aligned_alloc(LargePageBytes, bytes);
        if (!memory) throw std::bad_alloc();
        madvise(memory, bytes, MADV_HUGEPAGE);  // a hint: small pages still work
        buckets.reset(static_cast<Bucket*>(memory));
        allocated = count;
        std::uninitialized_fill_n(buckets.get(), count, Bucket{});
        return;
    }
    std::fill(buckets.get(), buckets.get() + count, Bucket{});
}

const TTEntry* TranspositionTable::Probe(Key key) const {
    const Bucket& b = buckets[key & mask];
    if (b.deep.bound != BoundNone && b.deep.key == key) return &b.deep;
    if (b.recent.bound != BoundNone && b.recent.key == key) return &b.recent;
    return nullptr;
}

void TranspositionTable::Store(Key key, int score, Move move, int depth, Bound bound) {
    Bucket& b = buckets[key & mask];
    TTEntry e;
    e.key = key;
    e.score = static_cast<int16_t>(score);
    // Fits the int8_t field; any deeper search is stored as 127.
    e.depth = static_cast<int8_t>(std::clamp(depth, -1, 127));
    e.bound = bound;
    // Deep is replaced for the same key, an empty slot, or an equal or greater depth; anything
    // else goes to recent.
    if (b.deep.key == key || b.deep.bound == BoundNone || depth >= b.deep.depth) {
        // Keep a known best move when the new result has none.
        if (move == 0 && b.deep.key == key) move = b.deep.move;
        e.move = move;
        b.deep = e;
    } else {
        if (move == 0 && b.recent.key == key) move = b.recent.move;
        e.move = move;
        b.recent = e;
    }
}

}  // namespace tarvik
