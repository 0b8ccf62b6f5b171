// TranspositionTable: a fixed-size hash of search results, owned by one
// Search user and cleared before every search so that equal requests give
// equal answers. Scores are stored relative to the node they belong to; the
// search converts mate scores from and to root distance at the boundary.
// The memory is taken at the first Clear(), not when the size is set, so that
// the engine answers "ucci" without first touching megabytes of memory. It is
// aligned to and asked for in large pages: nearly every probe misses the
// cache, and with small pages most of them missed the address cache as well.
#ifndef TARVIK_TT_H
#define TARVIK_TT_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "board.h"

namespace tarvik {

enum Bound : uint8_t { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

struct TTEntry {
    Key key = 0;
    int16_t score = 0;
    Move move = 0;
    int8_t depth = 0;
    uint8_t bound = BoundNone;
    uint16_t unused = 0;
};

class TranspositionTable {
public:
    explicit TranspositionTable(size_t megabytes = 16) { Resize(megabytes); }
    void Resize(size_t megabytes);
    void Clear();
    const TTEntry* Probe(Key key) const;
    // Starts loading the bucket of a position that will be probed soon.
    void Prefetch(Key key) const { __builtin_prefetch(&buckets[key & mask]); }
    void Store(Key key, int score, Move move, int depth, Bound bound);
    size_t SizeMegabytes() const { return megabytes; }

private:
    struct Bucket {
        TTEntry deep;    // kept while something deeper is not offered
        TTEntry recent;  // always replaced
    };
    struct Release {
        void operator()(void* p) const;
    };
    std::unique_ptr<Bucket[], Release> buckets;
    size_t allocated = 0;  // buckets in the memory held now
    size_t count = 0;   // buckets once allocated
    size_t mask = 0;
    size_t megabytes = 0;
};

}  // namespace tarvik

#endif
