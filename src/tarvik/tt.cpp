#include "tt.h"

#include <algorithm>

namespace tarvik {

void TranspositionTable::Resize(size_t mb) {
    mb = std::clamp<size_t>(mb, 1, 4096);
    count = 1;
    while (count * 2 * sizeof(Bucket) <= mb * 1024 * 1024) count *= 2;
    buckets.clear();
    buckets.shrink_to_fit();
    mask = count - 1;
    megabytes = mb;
}

void TranspositionTable::Clear() {
    if (buckets.size() != count) {
        buckets.assign(count, Bucket{});
        return;
    }
    std::fill(buckets.begin(), buckets.end(), Bucket{});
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
    e.depth = static_cast<int8_t>(std::clamp(depth, -1, 127));
    e.bound = bound;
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
